#include "gameplay/OffscreenSettler.h"

#include "gameplay/ComponentCache.h"

#include "engine/physics/Physics2D.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"

namespace Quellora {

namespace {

bool HasEnabledCollider(const engine::GameObject& go) {
    for (const auto& c : go.components())
        if (auto* col = dynamic_cast<const engine::Collider2D*>(c.get());
            col && !col->isMarkedForDestroy() && col->enabled())
            return true;
    return false;
}

// Switches off the body of `go` once it has fallen below `y`, unless a live
// collider still rides on it (the body's shapes would stay behind as statics).
// True when `go` has no enabled body left.
bool Park(engine::GameObject& go, float y, engine::Rigidbody2D* rb) {
    if (!rb || !rb->enabled()) return true;
    if (!go.activeInHierarchy() || go.transform().position().y >= y || HasEnabledCollider(go)) return false;
    rb->setEnabled(false);
    return true;
}

}  // namespace

template <class Visit>
void OffscreenSettler::step(const std::vector<engine::Ref<engine::GameObject>>& list, Walk& walk, Visit visit) const {
    // The stage cleared its lists for a new play.
    if (list.size() < walk.settled.size() || (!list.empty() && list.front().get() != walk.first.get())) {
        walk.settled.clear();
        walk.body.clear();
        walk.virus.clear();
        walk.partBody.clear();
        walk.partSettled.clear();
        walk.prefix = walk.cursor = 0;
    }
    // Set only when it changed: each new handle costs two atomic counts.
    if (engine::GameObject* front = list.empty() ? nullptr : list.front().get(); front != walk.first.get())
        walk.first = front;
    walk.settled.resize(list.size(), 0);
    auto check = [&](size_t i) {
        if (walk.settled[i]) return;
        engine::GameObject* go = list[i].get();
        if (!go || go->isMarkedForDestroy() || visit(*go, i)) walk.settled[i] = 1;
    };
    int budget = visitsPerFrame;
    while (walk.prefix < list.size() && budget > 0) {
        check(walk.prefix);
        --budget;
        if (!walk.settled[walk.prefix]) break;
        ++walk.prefix;
    }
    // Round the rest of the open entries; settled ones cost a byte test.
    for (size_t n = walk.prefix; n < list.size() && budget > 0; ++n) {
        if (walk.cursor <= walk.prefix || walk.cursor >= list.size()) walk.cursor = walk.prefix + 1;
        if (walk.cursor >= list.size()) break;
        if (!walk.settled[walk.cursor]) {
            check(walk.cursor);
            --budget;
        }
        ++walk.cursor;
    }
}

void OffscreenSettler::Update() {
    if (!stage_ || stage_->isMarkedForDestroy()) stage_ = GetComponent<Stage>();
    Stage* stage = stage_.get();
    if (!stage) return;
    // The effect templates carry their one body on the root.
    step(stage->listBloodObjects, blood_,
         [&](engine::GameObject& go, size_t i) { return Park(go, belowY, Cached(blood_.body, i, go)); });
    // A virus still falling has the floor to meet: only the cut ones are parked,
    // the body and each piece on its own (pieces fall faster than the body).
    step(stage->listVirusObjects, viruses_, [&](engine::GameObject& go, size_t i) {
        Virus* v = Cached(viruses_.virus, i, go);
        if (!v || v->IsActive) return false;
        bool settled = Park(go, belowY, Cached(viruses_.body, i, go));
        if (viruses_.partBody.size() <= i) {
            viruses_.partBody.resize(i + 1);
            viruses_.partSettled.resize(i + 1);
        }
        auto& bodies = viruses_.partBody[i];
        auto& parked = viruses_.partSettled[i];
        parked.resize(v->listVirusPart.size(), 0);
        for (size_t k = 0; k < v->listVirusPart.size(); ++k) {
            if (parked[k]) continue;
            if (engine::GameObject* part = v->listVirusPart[k].get();
                part && !Park(*part, belowY, Cached(bodies, k, *part)))
                settled = false;
            else
                parked[k] = 1;
        }
        return settled;
    });
}

}  // namespace Quellora
