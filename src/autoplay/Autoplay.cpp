#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "frame/TimerCounter.h"
#include "gameplay/ComponentCache.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"

namespace Quellora::autoplay {

namespace {
constexpr float kScreenHalfWidth = 2.7f;
// The blade's circle plus a margin for the fall during the stroke.
constexpr float kBladeReach = 0.25f + 0.35f;
// A virus above this height is not on screen yet.
constexpr float kScreenTop = 5.0f;
}  // namespace

// The levels, from the weakest. Values come from what people do on a phone:
// a simple visual reaction takes 0.2-0.3 s for a practised player and twice that
// for someone new to the game; a quick flick moves 20-30 cm/s (about 20 units/s
// here), a careful one half that; a thumb lands within 2-4 mm of where it aims
// (0.15-0.35 units); and every extra moving thing on screen costs attention.
const std::vector<PlayerSkill>& SkillLevels() {
    static const std::vector<PlayerSkill> levels = [] {
        PlayerSkill novice;
        novice.name = "novice";
        novice.reactionSeconds = 0.55f;
        novice.reactionSpread = 0.15f;
        novice.crowdSlowdown = 0.25f;
        novice.attentionSpan = 2;
        novice.strokeSpeed = 9;
        novice.travelSpeed = 7;
        novice.settleSeconds = 0.3f;
        novice.strokeLength = 1.6f;
        novice.strokeBow = 0.15f;
        novice.aimScatter = 0.3f;
        novice.crowdScatter = 0.06f;
        novice.lead = 0.75f;
        novice.missChance = 0.12f;
        novice.gameOverCare = 0.7f;

        PlayerSkill casual;
        casual.name = "casual";
        casual.reactionSeconds = 0.4f;
        casual.reactionSpread = 0.1f;
        casual.crowdSlowdown = 0.15f;
        casual.attentionSpan = 3;
        casual.strokeSpeed = 14;
        casual.travelSpeed = 10;
        casual.settleSeconds = 0.2f;
        casual.strokeLength = 1.8f;
        casual.strokeBow = 0.12f;
        casual.aimScatter = 0.2f;
        casual.crowdScatter = 0.04f;
        casual.lead = 0.85f;
        casual.missChance = 0.08f;
        casual.gameOverCare = 0.85f;

        PlayerSkill expert;
        expert.name = "expert";
        expert.reactionSeconds = 0.28f;
        expert.reactionSpread = 0.06f;
        expert.crowdSlowdown = 0.06f;
        expert.attentionSpan = 5;
        expert.strokeSpeed = 22;
        expert.travelSpeed = 16;
        expert.settleSeconds = 0.12f;
        expert.strokeLength = 2.0f;
        expert.strokeBow = 0.08f;
        expert.aimScatter = 0.12f;
        expert.crowdScatter = 0.02f;
        expert.lead = 0.95f;
        expert.missChance = 0.03f;
        expert.gameOverCare = 0.97f;

        PlayerSkill perfect;
        perfect.name = "perfect";
        perfect.perfect = true;
        return std::vector<PlayerSkill>{novice, casual, expert, perfect};
    }();
    return levels;
}

const PlayerSkill* FindSkill(const std::string& name) {
    for (const auto& s : SkillLevels())
        if (s.name == name) return &s;
    return nullptr;
}

void AutoplayBot::SetSkill(const PlayerSkill& skill, uint32_t seed) {
    skill_ = skill;
    rng_.seed(seed);
}

float AutoplayBot::gauss(float mean, float spread) {
    if (spread <= 0) return mean;
    return std::normal_distribution<float>(mean, spread)(rng_);
}

float AutoplayBot::chance() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

float AutoplayBot::leadSeconds() const {
    // Input takes a frame to arrive, the finger lands and holds a frame, then
    // strokes: aim where the virus will be by mid-stroke.
    return engine::Time::deltaTime() * (3.0f + static_cast<float>(swipeFrames) * 0.5f);
}

void AutoplayBot::sendTouch(bool begin, engine::Vector2 world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector2 screen = cam->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0)).xy();
    auto& input = engine::Engine::current().module<engine::InputModule>();
    if (begin)
        input.BeginTouch(0, screen);
    else
        input.MoveTouch(0, screen);
}

void AutoplayBot::lift() {
    if (down_) engine::Engine::current().module<engine::InputModule>().EndTouch(0);
    down_ = false;
    path_.clear();
    next_ = 0;
}

size_t AutoplayBot::firstLive(const std::vector<engine::Ref<engine::GameObject>>& list) const {
    if (list.size() < gone_.entry.size() || (!list.empty() && list.front().get() != gone_.first.get())) {
        gone_.entry.clear();
        gone_.prefix = 0;
    }
    if (engine::GameObject* front = list.empty() ? nullptr : list.front().get(); front != gone_.first.get())
        gone_.first = front;  // only when it changed: a new handle costs two atomic counts
    gone_.entry.resize(list.size(), 0);
    while (gone_.prefix < list.size() && gone_.entry[gone_.prefix]) ++gone_.prefix;
    return gone_.prefix;
}

bool AutoplayBot::goneFor(size_t i, const engine::GameObject* go, const Virus* v) const {
    if (go && !go->isMarkedForDestroy() && (!v || v->IsActive)) return false;
    gone_.entry[i] = 1;
    return true;
}

engine::GameObject* AutoplayBot::pickTarget(engine::Vector2& aim) {
    GameManager* gm = gm_;
    Stage* stage = gm->stage.get();
    if (!stage) return nullptr;
    const double now = engine::Time::timeAsDouble();
    std::erase_if(recent_, [&](const Recent& r) { return !r.target || now - r.at > retargetDelay; });
    const float lead = leadSeconds();
    const float ceiling = gm->curLimitCutting - 0.15f;
    engine::GameObject* best = nullptr;
    const auto& list = stage->listVirusObjects;
    if (virus_.size() > list.size()) virus_.resize(list.size());  // a new play's list
    for (size_t i = firstLive(list); i < list.size(); ++i) {
        if (gone_.entry[i]) continue;
        engine::GameObject* go = list[i].get();
        if (goneFor(i, go, nullptr) || !go->activeInHierarchy()) continue;
        Virus* v = Cached(virus_, i, *go);
        if (goneFor(i, go, v) || !v || !v->data) continue;
        if (avoidGameOverKind && v->data->killEffect == KilledEffect::GameOver) continue;
        if (!onlyKinds.empty() && std::find(onlyKinds.begin(), onlyKinds.end(), v->data->id) == onlyKinds.end())
            continue;
        if (std::any_of(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.target.get() == go; }))
            continue;
        engine::Vector2 p = go->transform().position().xy();
        if (v->rb) p += v->rb->velocity() * lead;
        if (p.y >= ceiling || p.y < lowestTargetY) continue;
        // The lowest one is the most urgent.
        if (!best || p.y < aim.y) {
            best = go;
            aim = p;
        }
    }
    return best;
}

bool AutoplayBot::strokeIsClear(engine::Vector2 a, engine::Vector2 b, const std::vector<char>* heeded, float leadTime,
                                float margin) const {
    if (!avoidGameOverKind) return true;
    Stage* stage = gm_->stage.get();
    if (!stage) return true;
    const float lead = leadTime >= 0 ? leadTime : leadSeconds();
    const auto& list = stage->listVirusObjects;
    for (size_t i = firstLive(list); i < list.size(); ++i) {
        if (gone_.entry[i]) continue;
        engine::GameObject* go = list[i].get();
        if (goneFor(i, go, nullptr)) continue;
        Virus* v = Cached(virus_, i, *go);
        if (goneFor(i, go, v) || !v || !v->data || v->data->killEffect != KilledEffect::GameOver) continue;
        if (heeded && (i >= heeded->size() || !(*heeded)[i])) continue;
        engine::Vector2 p = go->transform().position().xy();
        if (v->rb) p += v->rb->velocity() * lead;
        float reach = kBladeReach + margin;
        if (auto* c = go->GetComponent<engine::CircleCollider2D>()) reach += c->radius();
        // Distance from p to the segment a-b.
        const engine::Vector2 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        const float t = len2 > 0 ? std::clamp(engine::Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        if (engine::Vector2::Distance(p, a + ab * t) < reach) return false;
    }
    return true;
}

void AutoplayBot::Update() {
    GameManager* gm = gm_ = GameManager::Instance();
    if (!playing || gm->GameManagerState != GameState::Playing) {
        lift();
        noticeAt_.clear();
        heeded_.clear();
        landAt_ = -1;
        return;
    }
    if (!skill_.perfect) {
        humanUpdate();
        return;
    }
    if (down_) {
        if (next_ < path_.size()) {
            sendTouch(false, path_[next_++]);
        } else {
            lift();
        }
        return;
    }
    engine::Vector2 aim;
    engine::GameObject* target = pickTarget(aim);
    if (!target) return;
    // Sweep across the target from the side it is nearer to the middle of; a
    // shorter stroke, or none, when that would clip a virus the bot must leave alone.
    const float dir = aim.x > 0 ? -1.0f : 1.0f;
    float x0 = 0, x1 = 0;
    bool clear = false;
    for (float half : {swipeHalfLength, swipeHalfLength * 0.55f}) {
        x0 = std::clamp(aim.x - dir * half, -kScreenHalfWidth, kScreenHalfWidth);
        x1 = std::clamp(aim.x + dir * half, -kScreenHalfWidth, kScreenHalfWidth);
        if ((clear = strokeIsClear({x0, aim.y}, {x1, aim.y}))) break;
    }
    if (!clear) return;
    path_.clear();
    // Hold the landing point for a frame, so the stroke starts from rest there
    // (a still finger cuts nothing) and its fast part is the aimed one.
    path_.push_back({x0, aim.y});
    const int frames = std::max(swipeFrames, 1);
    for (int i = 1; i <= frames; ++i) path_.push_back({x0 + (x1 - x0) * static_cast<float>(i) / frames, aim.y});
    next_ = 0;
    sendTouch(true, {x0, aim.y});
    down_ = true;
    ++swipes_;
    // Remember the virus so a shield's second cut waits for its protection to end.
    recent_.push_back({target, engine::Time::timeAsDouble()});
}

engine::GameObject* AutoplayBot::humanPickTarget(engine::Vector2& aim, engine::Vector2& velocity, int& onScreen) {
    GameManager* gm = gm_;
    Stage* stage = gm->stage.get();
    if (!stage) return nullptr;
    const double now = engine::Time::timeAsDouble();
    std::erase_if(recent_, [&](const Recent& r) { return !r.target || now - r.at > retargetDelay; });
    const auto& list = stage->listVirusObjects;
    if (virus_.size() > list.size()) virus_.resize(list.size());
    if (noticeAt_.size() > list.size()) noticeAt_.clear();  // a new play's list
    noticeAt_.resize(list.size(), -1);
    heeded_.resize(noticeAt_.size(), 0);

    // Who is on screen, and who has been noticed, in the order of noticing.
    struct Seen {
        size_t i;
        engine::GameObject* go;
        Virus* v;
    };
    std::vector<Seen> live;
    for (size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* go = list[i].get();
        if (!go || go->isMarkedForDestroy() || !go->activeInHierarchy()) continue;
        Virus* v = Cached(virus_, i, *go);
        if (!v || !v->IsActive || !v->data) continue;
        if (go->transform().position().y > kScreenTop) continue;
        live.push_back({i, go, v});
    }
    onScreen = static_cast<int>(live.size());
    for (auto& s : live)
        if (noticeAt_[s.i] < 0) {
            const float base = std::max(0.08f, gauss(skill_.reactionSeconds, skill_.reactionSpread));
            noticeAt_[s.i] = now + base * (1 + skill_.crowdSlowdown * static_cast<float>(onScreen - 1));
            heeded_[s.i] = s.v->data->killEffect == KilledEffect::GameOver && chance() < skill_.gameOverCare;
        }
    std::erase_if(live, [&](const Seen& s) { return noticeAt_[s.i] > now; });
    // Only what has been noticed can be minded.
    std::vector<char> minded = heeded_;
    for (size_t i = 0; i < minded.size(); ++i) minded[i] = minded[i] && noticeAt_[i] <= now;
    minded_ = std::move(minded);
    std::stable_sort(live.begin(), live.end(),
                     [&](const Seen& a, const Seen& b) { return noticeAt_[a.i] < noticeAt_[b.i]; });
    if (static_cast<int>(live.size()) > skill_.attentionSpan) live.resize(std::max(skill_.attentionSpan, 1));

    const float ceiling = gm->curLimitCutting - 0.15f;
    engine::GameObject* best = nullptr;
    for (auto& s : live) {
        if (avoidGameOverKind && s.v->data->killEffect == KilledEffect::GameOver) continue;
        if (!onlyKinds.empty() && std::find(onlyKinds.begin(), onlyKinds.end(), s.v->data->id) == onlyKinds.end())
            continue;
        if (std::any_of(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.target.get() == s.go; }))
            continue;
        engine::Vector2 p = s.go->transform().position().xy();
        const engine::Vector2 vel = s.v->rb ? s.v->rb->velocity() : engine::Vector2{0, 0};
        // Time until the stroke's middle crosses it: move over, land, half the stroke.
        const float travel = engine::Vector2::Distance(finger_, p) / skill_.travelSpeed;
        const float t = travel + engine::Time::deltaTime() * 2 + 0.5f * skill_.strokeLength / skill_.strokeSpeed;
        p += vel * (t * skill_.lead);
        if (p.y >= ceiling || p.y < lowestTargetY) continue;
        if (!best || p.y < aim.y) {
            best = s.go;
            aim = p;
            velocity = vel;
        }
    }
    return best;
}

void AutoplayBot::planHumanStroke(engine::Vector2 aim, int onScreen) {
    const float crowd = static_cast<float>(std::max(onScreen - 1, 0));
    const float scatter = skill_.aimScatter + skill_.crowdScatter * crowd;
    float length = skill_.strokeLength;
    const bool botched = chance() < skill_.missChance;
    float off = 1;
    if (botched) {
        if (chance() < 0.5f)
            length *= 0.35f;  // lifted before it reached the virus
        else
            off = 3;
    }
    const engine::Vector2 landing{aim.x + gauss(0, scatter * off), aim.y + gauss(0, scatter * off)};
    // From the side nearer the middle, tilted a little, bowed like a thumb's arc.
    const float dir = aim.x > 0 ? -1.0f : 1.0f;
    const float tilt = gauss(0, 0.2f);
    const engine::Vector2 axis{dir * std::cos(tilt), std::sin(tilt)};
    const float half = skill_.strokeLength * 0.5f;
    engine::Vector2 a = landing - axis * half;
    engine::Vector2 b = a + axis * length;
    a.x = std::clamp(a.x, -kScreenHalfWidth, kScreenHalfWidth);
    b.x = std::clamp(b.x, -kScreenHalfWidth, kScreenHalfWidth);
    const engine::Vector2 normal{-axis.y, axis.x};
    const float bow = skill_.strokeBow * length * (chance() < 0.5f ? -1.0f : 1.0f);
    const engine::Vector2 c = (a + b) * 0.5f + normal * bow;
    const float arc = engine::Vector2::Distance(a, c) + engine::Vector2::Distance(c, b);
    const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
    const int frames = std::max(1, static_cast<int>(std::ceil(arc / (skill_.strokeSpeed * dt))));
    path_.clear();
    path_.push_back(a);  // the landing frame: a still finger cuts nothing
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        const float u = 1 - t;
        path_.push_back(a * (u * u) + c * (2 * u * t) + b * (t * t));
    }
    next_ = 0;
    landAt_ = engine::Time::timeAsDouble() + engine::Vector2::Distance(finger_, a) / skill_.travelSpeed;
}

void AutoplayBot::humanUpdate() {
    const double now = engine::Time::timeAsDouble();
    engine::Vector2 aim, velocity;
    int onScreen = 0;
    // Noticing goes on while the hand is busy.
    engine::GameObject* target = humanPickTarget(aim, velocity, onScreen);
    if (down_) {
        if (next_ < path_.size()) {
            finger_ = path_[next_];
            sendTouch(false, path_[next_++]);
        } else {
            lift();
            readyAt_ = now + skill_.settleSeconds;
        }
        return;
    }
    if (landAt_ >= 0) {
        if (now + 1e-9 < landAt_) return;
        landAt_ = -1;
        finger_ = path_[0];
        sendTouch(true, path_[0]);
        down_ = true;
        ++swipes_;
        return;
    }
    if (now < readyAt_ || !target) return;
    const engine::Vector2 dir{aim.x > 0 ? -1.0f : 1.0f, 0};
    const engine::Vector2 a = aim - dir * (skill_.strokeLength * 0.5f), b = aim + dir * (skill_.strokeLength * 0.5f);
    const float when = engine::Vector2::Distance(finger_, a) / skill_.travelSpeed + engine::Time::deltaTime() * 2 +
                       0.5f * skill_.strokeLength / skill_.strokeSpeed;
    const float wobble = 2 * skill_.aimScatter + skill_.strokeBow * skill_.strokeLength;
    if (!strokeIsClear(a, b, &minded_, when * skill_.lead, wobble)) {
        readyAt_ = now + 0.1;  // wait for the way to clear, then look again
        return;
    }
    planHumanStroke(aim, onScreen);
    recent_.push_back({target, now});
}

}  // namespace Quellora::autoplay
