#pragma once
// Casing of engine members: calls that act or look something up are PascalCase
// (Step, AddForce, GetComponent, FindBone); plain property reads and their setters
// are camelCase (position(), setPosition()); fields are camelCase, private ones
// with a trailing underscore; plumbing only the engine and its tests call is
// camelCase. The game's own names keep the spelling the documents give them.
//
// The engine: owns the scenes, time, random source and modules, and runs one
// frame at a time in a fixed order:
//   1. modules' BeginFrame (input), main-thread queue
//   2. Start of components that have not started
//   3. fixed steps: FixedUpdate, modules' PhysicsStep, modules' AfterPhysicsStep
//   4. Update, due routines and delayed calls, LateUpdate
//   5. modules' Effects (trails, particles, layout), modules' Render, end-of-frame
//      routines, deferred destruction, modules' EndFrame (the physics world's
//      sweep of continuous triggers), scene loads
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ChangeJournal.h"
#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

// Routines and delayed calls belong to components.
using Scheduler = BasicScheduler<Component>;
extern template class BasicScheduler<Component>;

namespace detail {
// A small number per module type, handed out on first use: modules are asked for
// every frame, and a hash of the type's name costs more than the module's work.
size_t NextModuleSlot();
template <class M>
size_t ModuleSlot() {
    static const size_t slot = NextModuleSlot();
    return slot;
}
}  // namespace detail

// Where the files of the data folder (save, preferences, ...) go.
enum class DataStorage {
    Durable,  // the disk, each write synced: the player's own data
    Memory,   // this engine's memory: simulations and throw-away runs, whose files are nobody's
    Off,      // nowhere: measures what saving costs
};

struct EngineOptions {
    bool headless = true;
    uint32_t seed = 12345;
    // Empty: $QUELLORA_DATA_DIR, else the user's data folder.
    std::string persistentDataPath;
    DataStorage dataStorage = DataStorage::Durable;
    std::string temporaryCachePath;
    std::string identifier = "com.quellora.game";
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;  // one engine per run, reached through current()
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();
    // The data folder an engine made without one given uses ($QUELLORA_DATA_DIR, else the
    // user's data folder).
    static std::string DefaultDataFolder();

    // Runs one frame of `dt` seconds (real time; game time is scaled).
    void Step(float dt);
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) Step(dt);
    }
    // Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(float seconds, float dt);

    detail::TimeState& time() { return time_; }
    // Routines and delayed calls (Component's StartRoutine, Invoke and the like).
    Scheduler& scheduler() { return scheduler_; }
    RandomSource& random() { return random_; }
    // The player's settings, kept in the persistent data folder.
    PreferenceStore& preferences() { return preferences_; }
    // What systems that copy objects read to learn which of them changed.
    ChangeJournal& journal() { return journal_; }
    SceneManager& scenes() { return *scenes_; }
    const EngineOptions& options() const { return options_; }
    bool inFrame() const { return inFrame_; }

    template <class M>
    M& module() {
        if (M* known = findModule<M>()) return *known;
        auto m = std::make_unique<M>(*this);
        M& ref = *m;
        addModule(std::type_index(typeid(M)), std::move(m));
        return ref;
    }
    template <class M>
    M* findModule() {
        const size_t slot = detail::ModuleSlot<M>();
        if (slot < moduleSlots_.size() && moduleSlots_[slot]) return static_cast<M*>(moduleSlots_[slot]);
        auto it = modules_.find(std::type_index(typeid(M)));
        if (it == modules_.end()) return nullptr;
        // A module stays until the engine goes: the slot keeps it from now on.
        if (slot >= moduleSlots_.size()) moduleSlots_.resize(slot + 1, nullptr);
        moduleSlots_[slot] = it->second.get();
        return static_cast<M*>(it->second.get());
    }

    // Thread-safe: runs `fn` on the main thread at the start of the next frame.
    void Post(std::function<void()> fn);

    void SetApplicationPaused(bool paused);
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate = -1;
    std::function<void(const std::string&)> urlOpener;
    std::vector<std::string> openedUrls;

    // Object services (use the free functions below).
    void destroy(Object* obj, float delay);
    void dontDestroyOnLoad(GameObject* go);
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive) {
        std::vector<T*> out;
        for (Scene* s : scenes_->loaded())
            for (auto& go : s->objects())
                if (!go->isMarkedForDestroy())
                    for (auto& c : go->components())
                        if (auto* t = ComponentAs<T>(c.get());
                            t && !c->isMarkedForDestroy() && (includeInactive || go->activeInHierarchy()))
                            out.push_back(t);
        return out;
    }

    // Number of components the frame loop calls per frame (for benchmarks and tests).
    size_t updateListSize() const { return updateList_.size(); }
    size_t fixedUpdateListSize() const { return fixedList_.size(); }

    // Internal: lifecycle plumbing used by GameObject and the loader.
    void componentAttached(Component& c);
    void refreshEnabledState(Component& c);
    void beginConstruction() { ++constructionDepth_; }
    void endConstruction();
    // Runs `fn` as if no tree were being built, so components it adds wake at once
    // (a manager made on demand while a scene or template is being built).
    void outsideConstruction(const std::function<void()>& fn);
    void teardownObject(GameObject& go);
    // Carries out every pending destruction now (scene unloads, shutdown).
    void processDestroysNow();

private:
    void addModule(std::type_index type, std::unique_ptr<EngineModule> m);
    void awaken(Component& c);
    void runStarts();
    void runFixedSteps();
    void runList(std::vector<Component*>& list, int which);
    // Puts a started, active component into the per-frame lists it still needs.
    void enlist(Component& c);
    void processDestroys();
    void teardownComponent(Component& c);
    void markDestroyed(GameObject& go);
    void forEachComponent(const std::function<void(Component&)>& fn);
    template <class Fn>
    void forEachModule(EngineModule::Hook hook, Fn fn);

    struct DelayedDestroy {
        std::shared_ptr<detail::LifeToken> target;
        double due;
    };

    EngineOptions options_;
    detail::TimeState time_;
    Scheduler scheduler_{time_};
    RandomSource random_;
    PreferenceStore preferences_;
    // Before the scenes: their transforms tell it when they go.
    ChangeJournal journal_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleOrder_;
    std::vector<EngineModule*> moduleSlots_;  // by ModuleSlot<M>()
    std::vector<EngineModule*> moduleScratch_;
    std::vector<Component*> updateList_, fixedList_, lateList_, startList_;
    std::vector<Component*> pendingAwake_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::shared_ptr<detail::LifeToken>> destroyQueue_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    int constructionDepth_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    // Torn down this round without their object (those are taken off it), and
    // which of the lists above any torn-down one may still be on.
    std::vector<Component*> deadComponents_;
    bool deadOnList_[5] = {};
    Engine* previous_ = nullptr;
    detail::TimeState* previousClock_ = nullptr;
    std::shared_ptr<void> dataOverlay_;  // the data folder held in memory, unless durable
};

// Deferred to the end of the frame (or `delay` seconds of game time later).
void Destroy(Object* obj, float delay = 0);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0) {
    if (ref) Destroy(ref.get(), delay);
}
// Moves the object's hierarchy to the set that survives scene loads.
void DontDestroyOnLoad(GameObject* go);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = Engine::current().findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::current().findObjectsOfType<T>(includeInactive);
}

}  // namespace engine
