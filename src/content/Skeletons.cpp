/*
 * Assembles the skeleton data of the character and of eleven virus kinds in code: bones, then
 * slots, then skins, then animation clips. The order matters, because slots and timelines refer to
 * bones, and attachments to slots, by the index returned when each was added. Skins bind pictures
 * to slots under names, and clips switch faces by those names, so a name must match in both
 * places. The two skeleton getters build on first use and then hand out the same shared, constant
 * data. Lengths are in skeleton units and angles in degrees.
 */
#include "content/Skeletons.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/Art.h"
#include "gameplay/effects/VirusLook.h"

namespace Quellora::content {

namespace {

using engine::AttachmentKeyframe;
using engine::AttachmentTimeline;
using engine::BoneKeyframe;
using engine::BoneTimeline;
using engine::BoneTimelineType;
using engine::Color;
using engine::SkeletonAnimationClip;
using engine::SkeletonData;
using engine::SkeletonSkin;

// The returned index is the bone's place in the list, so bones may be appended but not reordered
// or removed afterwards. A parent has to be added before its children, since its index is needed
// here; the root passes -1. Position and rotation are relative to the parent.
int addBone(SkeletonData& d, const std::string& name, int parent, float x, float y, float rotation = 0,
            float length = 0) {
    engine::BoneData b;
    b.name = name;
    b.parent = parent;
    b.x = x;
    b.y = y;
    b.rotation = rotation;
    b.length = length;
    d.bones.push_back(b);
    return static_cast<int>(d.bones.size()) - 1;
}

// Slots are drawn in the order they are added, so where a call stands decides what covers what.
// The attachment is the name shown at the start, and is looked up in the skin.
int addSlot(SkeletonData& d, const std::string& name, int bone, const std::string& attachment) {
    engine::SlotData s;
    s.name = name;
    s.bone = bone;
    s.attachmentName = attachment;
    d.slots.push_back(s);
    return static_cast<int>(d.slots.size()) - 1;
}

// `picture`: the art key of the part; its drawing carries its own colours, so the tint is white.
void attach(SkeletonSkin& skin, int slot, const std::string& name, float x, float y, float w, float h,
            const std::string& picture) {
    // One slot can take several attachments under different names, which is how faces are swapped.
    // The position is the picture's centre, measured along the axes of the slot's bone.
    engine::SkinAttachment a;
    a.slot = slot;
    a.attachment.name = name;
    a.attachment.sprite = ArtSprite(picture);
    a.attachment.x = x;
    a.attachment.y = y;
    a.attachment.width = w;
    a.attachment.height = h;
    skin.attachments.push_back(a);
}

// Each frame is a time followed by two values. Rotation uses the first as its angle and leaves the
// second at 0; translation and scale use both as x and y.
BoneTimeline timeline(int bone, BoneTimelineType type, std::vector<BoneKeyframe> frames) {
    BoneTimeline t;
    t.bone = bone;
    t.type = type;
    t.frames = std::move(frames);
    return t;
}

std::shared_ptr<const SkeletonData> buildCharacter() {
    auto d = std::make_shared<SkeletonData>();
    d->name = "character";
    const int root = addBone(*d, "root", -1, 0, 0);
    // The hip stands as high as a leg is long, 0.55, and the legs point straight down at -90, so
    // the feet rest at height 0, on the root.
    const int hip = addBone(*d, "hip", root, 0, 0.55f);
    const int torso = addBone(*d, "torso", hip, 0, 0.05f, 0, 0.6f);
    const int head = addBone(*d, "head", torso, 0, 0.65f, 0, 0.5f);
    // The arm angles mirror each other about the vertical: 180 - (-20) = 200, which is the same
    // direction as -160.
    const int armL = addBone(*d, "arm_left", torso, -0.28f, 0.5f, -160, 0.45f);
    const int armR = addBone(*d, "arm_right", torso, 0.28f, 0.5f, -20, 0.45f);
    const int legL = addBone(*d, "leg_left", hip, -0.14f, 0, -90, 0.55f);
    const int legR = addBone(*d, "leg_right", hip, 0.14f, 0, -90, 0.55f);

    // Drawing order: back limbs, body, head, face, front arm.
    const int sLegL = addSlot(*d, "leg_left", legL, "leg");
    const int sLegR = addSlot(*d, "leg_right", legR, "leg");
    const int sArmL = addSlot(*d, "arm_left", armL, "arm");
    const int sBody = addSlot(*d, "body", torso, "body");
    const int sHead = addSlot(*d, "head", head, "head");
    const int sEyes = addSlot(*d, "eyes", head, "eyes_open");
    const int sMouth = addSlot(*d, "mouth", head, "mouth");
    const int sAccessory = addSlot(*d, "accessory", head, "accessory");
    const int sArmR = addSlot(*d, "arm_right", armR, "arm");

    // Each skin has its own suit, limbs and accessory; the head and face are shared.
    for (int i = 1; i <= 10; ++i) {
        SkeletonSkin skin;
        skin.name = std::to_string(i);
        const std::string own = "char_" + skin.name + "_";
        // Limb pictures are centred about halfway along their bone so that they turn at the joint:
        // the leg, 0.55 long and centred at 0.27, runs from -0.005 to 0.545.
        attach(skin, sLegL, "leg", 0.27f, 0, 0.55f, 0.16f, own + "leg");
        attach(skin, sLegR, "leg", 0.27f, 0, 0.55f, 0.16f, own + "leg");
        attach(skin, sArmL, "arm", 0.22f, 0, 0.45f, 0.13f, own + "arm");
        attach(skin, sArmR, "arm", 0.22f, 0, 0.45f, 0.13f, own + "arm");
        attach(skin, sBody, "body", 0, 0.3f, 0.6f, 0.7f, own + "body");
        attach(skin, sHead, "head", 0, 0.25f, 0.62f, 0.6f, "char_head");
        attach(skin, sEyes, "eyes_open", 0, 0.3f, 0.36f, 0.1f, "char_eyes_open");
        attach(skin, sEyes, "eyes_closed", 0, 0.3f, 0.36f, 0.1f, "char_eyes_closed");
        attach(skin, sMouth, "mouth", 0, 0.1f, 0.16f, 0.05f, "char_mouth");
        // The fever's faces and the face of a hit.
        attach(skin, sHead, "head_warm", 0, 0.25f, 0.62f, 0.6f, "char_head_warm");
        // Alternative faces keep the size and offset of the ordinary ones, so a swap does not
        // shift the face. No clip below selects the warm or hot head, the tired eyes or the sick
        // mouth; they have to be set on the slot by name.
        attach(skin, sHead, "head_hot", 0, 0.25f, 0.62f, 0.6f, "char_head_hot");
        attach(skin, sEyes, "eyes_tired", 0, 0.3f, 0.36f, 0.1f, "char_eyes_tired");
        attach(skin, sEyes, "eyes_dizzy", 0, 0.3f, 0.36f, 0.1f, "char_eyes_dizzy");
        attach(skin, sMouth, "mouth_sick", 0, 0.1f, 0.16f, 0.05f, "char_mouth_sick");
        attach(skin, sMouth, "mouth_ouch", 0, 0.1f, 0.16f, 0.05f, "char_mouth_ouch");
        attach(skin, sAccessory, "accessory", 0, 0.54f, 0.74f, 0.42f, own + "accessory");
        d->skins.push_back(std::move(skin));
    }
    d->defaultSkinName = "1";

    SkeletonAnimationClip idle;
    idle.name = "idle";
    idle.duration = 2.0f;
    // The first and last keys of each idle timeline are equal, so the clip can repeat without a
    // jump.
    idle.bones.push_back(timeline(torso, BoneTimelineType::Rotate, {{0, 0, 0}, {1.0f, 3, 0}, {2.0f, 0, 0}}));
    idle.bones.push_back(timeline(head, BoneTimelineType::Translate, {{0, 0, 0}, {1.0f, 0, -0.03f}, {2.0f, 0, 0}}));
    idle.bones.push_back(timeline(armL, BoneTimelineType::Rotate, {{0, 0, 0}, {1.0f, -6, 0}, {2.0f, 0, 0}}));
    idle.bones.push_back(timeline(armR, BoneTimelineType::Rotate, {{0, 0, 0}, {1.0f, 6, 0}, {2.0f, 0, 0}}));
    d->animations.push_back(idle);

    SkeletonAnimationClip blink;
    blink.name = "blink";
    blink.duration = 0.3f;
    // Only the eye slot is keyed and no bone moves, so a blink does not disturb the pose. The eyes
    // are shut for the first 0.15 s.
    blink.attachments.push_back(AttachmentTimeline{sEyes, {{0, "eyes_closed"}, {0.15f, "eyes_open"}}});
    d->animations.push_back(blink);

    // One swing of the right arm, leaning into it.
    SkeletonAnimationClip hit;
    hit.name = "hit";
    hit.duration = 0.4f;
    hit.bones.push_back(
        timeline(armR, BoneTimelineType::Rotate, {{0, 0, 0}, {0.1f, 110, 0}, {0.25f, -40, 0}, {0.4f, 0, 0}}));
    hit.bones.push_back(
        timeline(torso, BoneTimelineType::Rotate, {{0, 0, 0}, {0.1f, 8, 0}, {0.25f, -6, 0}, {0.4f, 0, 0}}));
    // The face returns to normal at 0.35 s, just before the clip ends. These keys name the
    // ordinary eyes and mouth, not whichever ones were showing before the hit.
    hit.attachments.push_back(AttachmentTimeline{sEyes, {{0, "eyes_dizzy"}, {0.35f, "eyes_open"}}});
    hit.attachments.push_back(AttachmentTimeline{sMouth, {{0, "mouth_ouch"}, {0.35f, "mouth"}}});
    d->animations.push_back(hit);

    // Two steps a cycle: legs and arms swing opposite, the hip bobs twice.
    SkeletonAnimationClip run;
    run.name = "run";
    run.duration = 0.6f;
    run.bones.push_back(timeline(legL, BoneTimelineType::Rotate, {{0, 30, 0}, {0.3f, -30, 0}, {0.6f, 30, 0}}));
    run.bones.push_back(timeline(legR, BoneTimelineType::Rotate, {{0, -30, 0}, {0.3f, 30, 0}, {0.6f, -30, 0}}));
    run.bones.push_back(timeline(armL, BoneTimelineType::Rotate, {{0, -25, 0}, {0.3f, 25, 0}, {0.6f, -25, 0}}));
    run.bones.push_back(timeline(armR, BoneTimelineType::Rotate, {{0, 25, 0}, {0.3f, -25, 0}, {0.6f, 25, 0}}));
    run.bones.push_back(timeline(hip, BoneTimelineType::Translate,
                                 {{0, 0, 0}, {0.15f, 0, 0.05f}, {0.3f, 0, 0}, {0.45f, 0, 0.05f}, {0.6f, 0, 0}}));
    // Two equal keys hold a steady lean of -5 degrees for the whole cycle.
    run.bones.push_back(timeline(torso, BoneTimelineType::Rotate, {{0, -5, 0}, {0.6f, -5, 0}}));
    d->animations.push_back(run);
    return d;
}

// Each kind's spike picture: its size in skeleton units and where its pivot
// (which sits on the body's edge) lies across its length.
struct SpikeArt {
    float width, height, pivotX;
};
// Indexed by kind, with entry 0 repeating kind 1 for values out of range. Width times pivot is
// about 0.085 in each entry (0.28 x 0.3036, 0.34 x 0.25), so spikes of different lengths are sunk
// equally deep into the body. Keep that product when changing a width.
constexpr SpikeArt kSpikeArt[] = {
    {0.28f, 0.18f, 0.3036f},  {0.28f, 0.18f, 0.3036f}, {0.27f, 0.21f, 0.3148f}, {0.24f, 0.33f, 0.3542f},
    {0.32f, 0.304f, 0.2656f}, {0.32f, 0.24f, 0.2656f}, {0.29f, 0.23f, 0.2931f}, {0.34f, 0.23f, 0.25f},
    {0.25f, 0.16f, 0.34f},    {0.22f, 0.22f, 0.3864f}, {0.34f, 0.22f, 0.25f},   {0.38f, 0.2f, 0.2237f},
};

std::shared_ptr<const SkeletonData> buildVirus(int kind) {
    constexpr int kSpikes = 8;
    auto d = std::make_shared<SkeletonData>();
    d->name = "virus " + std::to_string(kind);
    const int root = addBone(*d, "root", -1, 0, 0);
    // The kind's size is its whole drawing scaled about the centre.
    d->bones[static_cast<size_t>(root)].scaleX = d->bones[static_cast<size_t>(root)].scaleY = VirusSkeletonScale(kind);
    const int body = addBone(*d, "body", root, 0, 0, 0, 0.4f);
    std::vector<int> spikes;
    // The spikes sit 45 degrees apart on the body's edge, radius 0.4, each turned so its own x
    // axis points outwards. Spike 1 is at 45 degrees, at about (0.283, 0.283).
    for (int i = 0; i < kSpikes; ++i) {
        const float deg = 360.0f * static_cast<float>(i) / kSpikes;
        const float rad = deg * engine::math::PI / 180.0f;
        spikes.push_back(
            addBone(*d, "spike_" + std::to_string(i), body, 0.4f * std::cos(rad), 0.4f * std::sin(rad), deg, 0.15f));
    }
    const int face = addBone(*d, "face", body, 0, 0);

    // The spike slots come before the body's, so the body covers their sunken ends.
    std::vector<int> spikeSlots;
    for (int i = 0; i < kSpikes; ++i)
        spikeSlots.push_back(addSlot(*d, "spike_" + std::to_string(i), spikes[static_cast<size_t>(i)], "spike"));
    const int sBody = addSlot(*d, "body", body, "body");
    const int sFace = addSlot(*d, "face", face, "face");
    // The kind's mark, a badge on the body's lower right: only the "marked" skin has it.
    const int sMark = addSlot(*d, "mark", face, "mark");

    SkeletonSkin skin;
    skin.name = "default";
    const std::string k = "virus_" + std::to_string(kind) + "_";
    const SpikeArt spike = kSpikeArt[kind >= 1 && kind <= 11 ? kind : 0];
    // Shifts the picture's centre so that its pivot lands on the bone. For kind 1 this is (0.5 -
    // 0.3036) x 0.28 = 0.055, so the spike runs from 0.085 inside the edge to 0.195 outside it.
    for (int s : spikeSlots)
        attach(skin, s, "spike", (0.5f - spike.pivotX) * spike.width, 0, spike.width, spike.height, k + "spike");
    attach(skin, sBody, "body", 0, 0, 0.8f, 0.8f, k + "body");
    attach(skin, sFace, "face", 0, 0, 0.45f, 0.3f, k + "face");
    attach(skin, sFace, "face_blink", 0, 0, 0.45f, 0.3f, k + "face_blink");
    attach(skin, sFace, "face_hit", 0, 0, 0.45f, 0.3f, k + "face_hit");
    d->skins.push_back(std::move(skin));
    // This skin holds the mark alone. The other parts are in "default", so drawing a whole marked
    // virus relies on lookups falling back to that skin.
    SkeletonSkin marked;
    marked.name = VirusLook::kMarkedSkin;
    attach(marked, sMark, "mark", 0.25f, -0.24f, 0.28f, 0.28f, k + "mark");
    d->skins.push_back(std::move(marked));

    SkeletonAnimationClip idle;
    idle.name = "idle";
    idle.duration = 1.0f;
    idle.bones.push_back(timeline(body, BoneTimelineType::Scale, {{0, 1, 1}, {0.5f, 1.05f, 0.95f}, {1.0f, 1, 1}}));
    for (size_t i = 0; i < spikes.size(); ++i) {
        // Neighbouring spikes sway in opposite directions; with an even number of spikes the
        // pattern also holds where the ring closes.
        const float sway = (i % 2 == 0) ? 8.0f : -8.0f;
        idle.bones.push_back(timeline(spikes[i], BoneTimelineType::Rotate, {{0, 0, 0}, {0.5f, sway, 0}, {1.0f, 0, 0}}));
    }
    d->animations.push_back(idle);

    // The body swells, the spikes fly off and everything fades.
    SkeletonAnimationClip die;
    die.name = "die";
    die.duration = 0.3f;
    die.bones.push_back(timeline(body, BoneTimelineType::Scale, {{0, 1, 1}, {0.1f, 1.25f, 1.25f}, {0.3f, 0.3f, 0.3f}}));
    for (size_t i = 0; i < spikes.size(); ++i) {
        // These are the angles the spikes were placed at, so each moves straight outwards. The
        // offsets are along the body's axes, hence the cosine and sine; a change to the spike
        // layout must be made here too.
        const float rad = 2 * engine::math::PI * static_cast<float>(i) / kSpikes;
        die.bones.push_back(timeline(spikes[i], BoneTimelineType::Translate,
                                     {{0, 0, 0}, {0.3f, 0.4f * std::cos(rad), 0.4f * std::sin(rad)}}));
    }
    for (int s : spikeSlots)
        die.colors.push_back(engine::ColorTimeline{s, {{0, Color::White()}, {0.3f, Color(1, 1, 1, 0)}}});
    die.colors.push_back(engine::ColorTimeline{sBody, {{0, Color::White()}, {0.3f, Color(1, 1, 1, 0)}}});
    die.attachments.push_back(AttachmentTimeline{sFace, {{0, "face_hit"}, {0.12f, ""}}});
    die.attachments.push_back(AttachmentTimeline{sMark, {{0, ""}}});
    d->animations.push_back(die);
    return d;
}

}  // namespace

// Built on the first call, which also asks for the character's sprites, and shared by all callers
// after that.
std::shared_ptr<const engine::SkeletonData> CharacterSkeleton() {
    static const std::shared_ptr<const SkeletonData> data = buildCharacter();
    return data;
}

std::shared_ptr<const engine::SkeletonData> VirusSkeleton(int kind) {
    // The first call builds all eleven kinds, whichever one is asked for. The list starts at kind
    // 1, so kind 5 is at index 4, while 0 or 12 falls back to index 0, kind 1.
    static const std::vector<std::shared_ptr<const SkeletonData>> all = [] {
        std::vector<std::shared_ptr<const SkeletonData>> list;
        for (int k = 1; k <= 11; ++k) list.push_back(buildVirus(k));
        return list;
    }();
    return all[static_cast<size_t>(kind >= 1 && kind <= 11 ? kind - 1 : 0)];
}

// buildVirus puts this factor on the root bone, so it scales all the parts together: the 0.8 wide
// body of kind 1 is drawn 0.6 wide at 0.75. Unlike the skeleton list, the table is indexed by the
// kind itself, with entry 0 as the fallback.
float VirusSkeletonScale(int kind) {
    // Chosen so that the drawn body plus the inner half of its spikes is the kind's hit circle.
    static constexpr float kScale[] = {0.75f,  0.75f,  0.8f,    0.8696f, 0.8f,    0.88f,
                                       0.866f, 0.902f, 0.7312f, 1.0222f, 0.9804f, 0.9811f};
    return kScale[kind >= 1 && kind <= 11 ? kind : 0];
}

}  // namespace Quellora::content
