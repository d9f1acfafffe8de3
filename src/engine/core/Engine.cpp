#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/io/Files.h"
#include "engine/io/Guarded.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

enum Which { kUpdate, kFixed, kLate };

std::string defaultDir(const char* envVar, const char* xdgVar, const char* homeSuffix, const char* fallback) {
    if (const char* v = std::getenv(envVar); v && *v) return v;
    if (const char* v = std::getenv(xdgVar); v && *v) return std::string(v) + "/quellora";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + homeSuffix;
    return Files::PrivateUserFolder(fallback);  // never a folder other users may write to
}

}  // namespace

size_t detail::NextModuleSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

using detail::guarded;
using detail::kTimeTolerance;

std::string Engine::DefaultDataFolder() {
    return defaultDir("QUELLORA_DATA_DIR", "XDG_DATA_HOME", "/.local/share/quellora", "quellora-data");
}

namespace {
EngineOptions resolved(EngineOptions options) {
    if (options.persistentDataPath.empty()) options.persistentDataPath = Engine::DefaultDataFolder();
    if (options.temporaryCachePath.empty())
        options.temporaryCachePath =
            defaultDir("QUELLORA_CACHE_DIR", "XDG_CACHE_HOME", "/.cache/quellora", "quellora-cache");
    return options;
}
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(resolved(std::move(options))), random_(options_.seed), preferences_(options_.persistentDataPath) {
    std::error_code ec;
    std::filesystem::create_directories(options_.persistentDataPath, ec);
    std::filesystem::create_directories(options_.temporaryCachePath, ec);
    if (options_.dataStorage != DataStorage::Durable)
        dataOverlay_ = Files::OverlayFolder(options_.persistentDataPath, options_.dataStorage == DataStorage::Memory
                                                                             ? Files::Overlay::Memory
                                                                             : Files::Overlay::Discard);
    previous_ = g_current;
    g_current = this;
    previousClock_ = detail::SetRunningClock(&time_);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Objects first: their OnDestroy may still talk to modules.
    scenes_->destroyAll();
    scheduler_.clear();
    scenes_.reset();
    moduleOrder_.clear();
    moduleSlots_.clear();
    modules_.clear();
    detail::SetRunningClock(previousClock_);
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

void Engine::addModule(std::type_index type, std::unique_ptr<EngineModule> m) {
    EngineModule* raw = m.get();
    modules_[type] = std::move(m);
    moduleOrder_.push_back(raw);
    std::stable_sort(moduleOrder_.begin(), moduleOrder_.end(),
                     [](auto* a, auto* b) { return a->order() < b->order(); });
}

template <class Fn>
void Engine::forEachModule(EngineModule::Hook hook, Fn fn) {
    // Over a copy, as a hook may make a module; the copy's room is kept from frame to frame.
    std::vector<EngineModule*> list;
    list.swap(moduleScratch_);
    list.assign(moduleOrder_.begin(), moduleOrder_.end());
    for (EngineModule* m : list)
        if (m->has(hook)) fn(m);
    if (moduleScratch_.capacity() < list.capacity()) moduleScratch_.swap(list);
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Engine::RunFor(float seconds, float dt) {
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
    Run(frames, dt);
}

void Engine::Step(float dt) {
    if (!std::isfinite(dt)) {
        Log::Error("Engine.Step: a frame of " + std::to_string(dt) + " s can't run; it counts as 0");
        dt = 0;
    }
    if (dt < 0) dt = 0;
    inFrame_ = true;
    scheduler_.beginFrame();
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    // 1. Input and the main-thread queue.
    forEachModule(EngineModule::kBeginFrame, [&](EngineModule* m) { m->BeginFrame(); });
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) guarded("Posted call", "main queue", fn);

    // 2. Start.
    runStarts();
    // 3. Fixed steps.
    runFixedSteps();
    // 4. Update, routines and delayed calls, LateUpdate.
    runList(updateList_, kUpdate);
    scheduler_.runRoutines(false);
    scheduler_.runInvokes();
    runList(lateList_, kLate);
    // 5. Effects, render, end of frame, destruction, scene changes.
    forEachModule(EngineModule::kEffects, [&](EngineModule* m) { m->Effects(time_.deltaTime); });
    forEachModule(EngineModule::kRender, [&](EngineModule* m) { m->Render(); });
    scheduler_.endOfFrameReached();
    scheduler_.runRoutines(true);
    processDestroys();
    forEachModule(EngineModule::kEndFrame, [&](EngineModule* m) { m->EndFrame(); });
    inFrame_ = false;
    scheduler_.endFrame();
    scenes_->endOfFrame();
}

void Engine::runStarts() {
    std::vector<Component*> list;
    list.swap(startList_);
    for (Component* c : list) {
        if (!c || c->isMarkedForDestroy()) continue;
        c->pendingStart_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guarded("Start", c->name(), [&] { c->Start(); });
        enlist(*c);
    }
    // Its room serves the next frame's starts.
    if (startList_.empty()) {
        list.clear();
        startList_.swap(list);
    }
}

void Engine::enlist(Component& c) {
    if (c.isMarkedForDestroy()) return;
    const bool has[3] = {c.hasUpdate_, c.hasFixedUpdate_, c.hasLateUpdate_};
    std::vector<Component*>* lists[3] = {&updateList_, &fixedList_, &lateList_};
    for (int w = 0; w < 3; ++w)
        if (has[w] && !c.listed_[w]) {
            c.listed_[w] = true;
            lists[w]->push_back(&c);
        }
}

void Engine::runFixedSteps() {
    const double step = time_.fixedDeltaTime;
    time_.fixedAccumulator += time_.deltaTime;
    // A hair of tolerance so that 3 frames of 1/60 s make exactly 2.5 steps' worth.
    while (time_.fixedAccumulator + 1e-7 >= step) {
        time_.fixedAccumulator -= step;
        time_.inFixedStep = true;
        runList(fixedList_, kFixed);
        forEachModule(EngineModule::kPhysicsStep, [&](EngineModule* m) { m->PhysicsStep(time_.fixedDeltaTime); });
        forEachModule(EngineModule::kAfterPhysicsStep, [&](EngineModule* m) { m->AfterPhysicsStep(); });
        time_.inFixedStep = false;
    }
    if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
}

void Engine::runList(std::vector<Component*>& list, int which) {
    // Only started, active components are listed; one found inactive, destroyed or
    // without the callback leaves the list (a slot is nulled now, compacted after),
    // so idle objects cost nothing per frame. Re-enabling lists it again.
    bool removed = false;
    // Index loop: callbacks may enable components, which appends them.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (!c->isActiveAndEnabled() || c->isMarkedForDestroy()) {
            c->listed_[which] = false;
            list[i] = nullptr;
            removed = true;
            continue;
        }
        bool has = true;
        // Components stay in memory until the end of the frame, whatever the callback did.
        const auto who = [c] { return c->name(); };
        switch (which) {
            case kUpdate:
                guarded("Update", who, [&] { c->Update(); });
                has = c->hasUpdate_;
                break;
            case kFixed:
                guarded("FixedUpdate", who, [&] { c->FixedUpdate(); });
                has = c->hasFixedUpdate_;
                break;
            default:
                guarded("LateUpdate", who, [&] { c->LateUpdate(); });
                has = c->hasLateUpdate_;
                break;
        }
        // The callback may have destroyed or re-listed things; look the slot up again.
        if (!has && i < list.size() && list[i] == c) {
            c->listed_[which] = false;
            list[i] = nullptr;
            removed = true;
        }
    }
    if (removed) std::erase(list, nullptr);
}

// ---- lifecycle -------------------------------------------------------------

void Engine::componentAttached(Component& c) {
    // The per-frame lists take it once it has started (runStarts).
    if (constructionDepth_ > 0)
        pendingAwake_.push_back(&c);
    else if (c.gameObject().activeInHierarchy())
        awaken(c);
}

void Engine::awaken(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    c.refreshActiveAndEnabled();
    guarded("Awake", c.name(), [&] { c.Awake(); });
    refreshEnabledState(c);
}

void Engine::endConstruction() {
    if (--constructionDepth_ > 0) return;
    std::vector<Component*> list;
    list.swap(pendingAwake_);
    for (Component* c : list)
        if (!c->isMarkedForDestroy() && c->gameObject().activeInHierarchy()) awaken(*c);
}

void Engine::outsideConstruction(const std::function<void()>& fn) {
    struct Restore {
        int& depth;
        int saved;
        ~Restore() { depth = saved; }
    } restore{constructionDepth_, constructionDepth_};
    constructionDepth_ = 0;
    fn();
}

void Engine::refreshEnabledState(Component& c) {
    if (!c.awoken_) {
        // First activation of an object whose components never woke.
        if (constructionDepth_ == 0 && c.gameObject().activeInHierarchy() && !c.isMarkedForDestroy()) awaken(c);
        return;
    }
    const bool should = c.enabled_ && c.gameObject().activeInHierarchy() && !c.isMarkedForDestroy();
    if (should && !c.enabledCallbackState_) {
        c.enabledCallbackState_ = true;
        guarded("OnEnable", c.name(), [&] { c.OnEnable(); });
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            startList_.push_back(&c);
        } else if (c.started_) {
            enlist(c);
        }
    } else if (!should && c.enabledCallbackState_) {
        c.enabledCallbackState_ = false;
        guarded("OnDisable", c.name(), [&] { c.OnDisable(); });
    }
}

void Engine::forEachComponent(const std::function<void(Component&)>& fn) {
    for (Scene* s : scenes_->loaded()) {
        std::vector<Component*> all;
        for (auto& go : s->objects())
            for (auto& c : go->components()) all.push_back(c.get());
        for (Component* c : all) fn(*c);
    }
}

void Engine::SetApplicationPaused(bool paused) {
    forEachComponent([&](Component& c) {
        if (c.awoken_) guarded("OnApplicationPause", c.name(), [&] { c.OnApplicationPause(paused); });
    });
}

void Engine::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    forEachComponent([](Component& c) {
        if (c.awoken_) guarded("OnApplicationQuit", c.name(), [&] { c.OnApplicationQuit(); });
    });
}

// ---- destruction -----------------------------------------------------------

void Engine::destroy(Object* obj, float delay) {
    if (!obj) return;
    if (dynamic_cast<Transform*>(obj)) {
        // It would be marked but never go; its object is what callers mean.
        Log::Error("Destroy: the Transform of '" + obj->name() + "' can't be destroyed; destroy its GameObject");
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({obj->lifeToken(), time_.time + delay});
        return;
    }
    if (obj->markedForDestroy_) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        markDestroyed(*go);
    } else {
        obj->markedForDestroy_ = true;
        if (auto* c = dynamic_cast<Component*>(obj); c && c->gameObject_) c->transform().noteStructureChange();
    }
    destroyQueue_.push_back(obj->lifeToken());
}

void Engine::markDestroyed(GameObject& go) {
    go.markedForDestroy_ = true;
    for (Transform* c : go.transform().children()) markDestroyed(c->gameObject());
}

void Engine::teardownComponent(Component& c) {
    if (c.tornDown_) return;
    c.tornDown_ = true;
    c.markedForDestroy_ = true;
    c.transform().noteStructureChange();
    if (c.enabledCallbackState_) {
        c.enabledCallbackState_ = false;
        guarded("OnDisable", c.name(), [&] { c.OnDisable(); });
    }
    if (c.awoken_) guarded("OnDestroy", c.name(), [&] { c.OnDestroy(); });
    if (c.scheduled_) {
        scheduler_.stopRoutinesOf(c);
        scheduler_.cancelInvoke(c, nullptr);
    }
    // Noted while it is at hand: a later pass over thousands of dead ones would miss the cache on each.
    for (int w = 0; w < 3; ++w) deadOnList_[w] |= c.listed_[w];
    deadOnList_[3] |= c.pendingStart_;
    deadOnList_[4] |= !c.awoken_;
    // One going with its object leaves with the object's whole list.
    if (!c.gameObject().tornDown_) deadComponents_.push_back(&c);
}

void Engine::teardownObject(GameObject& go) {
    markDestroyed(go);
    go.tornDown_ = true;
    for (size_t i = 0; i < go.components().size(); ++i) teardownComponent(*go.components()[i]);
    for (size_t i = 0; i < go.transform().children().size(); ++i)
        teardownObject(go.transform().children()[i]->gameObject());
}

void Engine::processDestroys() {
    const double now = time_.time;
    // Due ones go in the order they were asked for; one pass, however many are due.
    std::vector<Object*> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
        if (d.due > now + kTimeTolerance) return false;
        if (Object* o = d.target->target) due.push_back(o);
        return true;
    });
    for (Object* o : due) destroy(o, 0);
    processDestroysNow();
}

void Engine::processDestroysNow() {
    // Callbacks may destroy more; go round until nothing is left.
    for (int round = 0; !destroyQueue_.empty() && round < 64; ++round) {
        std::vector<std::shared_ptr<detail::LifeToken>> queue;
        queue.swap(destroyQueue_);
        std::vector<GameObject*> roots;
        for (auto& t : queue) {
            Object* o = t->target;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                teardownObject(*go);
                roots.push_back(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                teardownComponent(*c);
            }
        }
        // Drop dead components from every list before their memory goes. Every entry
        // of a list is still in memory here, so its own mark tells; a list is walked
        // only when one of the dead may be on it (most effects are on none).
        std::vector<Component*> deadList;
        deadList.swap(deadComponents_);
        bool onList[5];
        std::copy(std::begin(deadOnList_), std::end(deadOnList_), onList);
        std::fill(std::begin(deadOnList_), std::end(deadOnList_), false);
        auto isDead = [](const Component* c) { return c && c->tornDown_; };
        if (onList[kUpdate]) std::erase_if(updateList_, isDead);
        if (onList[kFixed]) std::erase_if(fixedList_, isDead);
        if (onList[kLate]) std::erase_if(lateList_, isDead);
        if (onList[3]) std::erase_if(startList_, isDead);
        if (onList[4]) std::erase_if(pendingAwake_, isDead);
        // Free: detach destroyed roots, then drop every marked object from its scene.
        // Objects a callback destroyed during this round are only marked: they are torn
        // down (and freed) in the next round, so their parents keep valid children.
        // One pass over each parent's children however many of them go, so clearing
        // thousands of effects under one pivot stays linear; the others keep their order.
        std::vector<Transform*> parents;
        for (GameObject* go : roots) {
            if (Transform* p = go->transform().parent(); p && !p->gameObject().tornDown_) {
                ChangeJournal::Detached(go->transform(), *p);
                go->transform().parent_ = nullptr;
                go->transform().detached_ = true;
                if (!p->pruneChildren_) {
                    p->pruneChildren_ = true;
                    parents.push_back(p);
                }
            }
        }
        for (Transform* p : parents) {
            p->pruneChildren_ = false;
            p->noteStructureChange();
            std::erase_if(p->children_, [](Transform* t) { return t->detached_; });
        }
        for (Component* c : deadList) {
            GameObject& owner = c->gameObject();
            if (owner.tornDown_) continue;  // goes with its object
            auto& comps = owner.components_;
            std::erase_if(comps, [c](auto& p) { return p.get() == c; });
        }
        for (Scene* s : scenes_->loaded()) std::erase_if(s->objects_, [](auto& p) { return p->tornDown_; });
    }
    // Routines and invokes of dead hosts.
    scheduler_.dropFinished();
}

void Engine::dontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform().root();
    Scene::transfer(root->gameObject(), scenes_->persistent());
}

void Destroy(Object* obj, float delay) { Engine::current().destroy(obj, delay); }
void DontDestroyOnLoad(GameObject* go) { Engine::current().dontDestroyOnLoad(go); }

}  // namespace engine
