/*
 * Runs the object world frame by frame: Step advances the clocks, runs the starts due, the hooks
 * and the updates, then frees what was destroyed and switches scene if one is pending. Objects are
 * owned by their parent's child list, or by the root or persistent list, while flat lists of plain
 * pointers serve searches and updates and must be purged before an object is freed. Destroying
 * therefore has two halves: marking sets flags and queues, and RunDestruction later sends the
 * callbacks and releases the memory. Callbacks can change any of these lists, so loops work on
 * copies, batches or a count fixed beforehand.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "platform/UISystem.h"

namespace platform {

namespace {
// The engine that Get and the free functions at the end use. Each thread has its own, so engines
// stepping on different threads do not disturb one another.
thread_local Engine* current = nullptr;
// The game's hold, set once at start-up (a rule, not state: no reset puts it back).
bool (*playHold)() = nullptr;

// Visits a parent before its children. The copied list holds shared pointers, so a child the
// callback detaches is still alive when its turn comes, and is still visited.
template <class F>
void ForSubtree(GameObject& o, F&& f) {
    f(o);
    auto children = o.children();  // a callback may re-parent or destroy
    for (const auto& c : children) ForSubtree(*c, f);
}
}  // namespace

// Makes this engine current before any service is built, so their constructors can already call
// Get. The seed is read from config_ because the parameter has been moved from by then.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    previous_ = current;
    current = this;
    log_.SetEcho(config_.echoLog);
    log_.SetEchoLevel(config_.echoLevel);
    if (!config_.logFile.empty()) {
        std::string why;
        // A log file that cannot be opened is no reason to stop: the warning goes to the log
        // itself and construction goes on.
        if (!log_.OpenFile(config_.logFile, config_.logFileMaxBytes, why)) log_.Write(LogLevel::Warning, "log: " + why);
    }
    // Stands in until SetBackend replaces it, so there is a backend to call from the start.
    backend_ = std::make_unique<HeadlessBackend>();
    settings_ = std::make_unique<Settings>(config_.dataDir, log_);
    content_ = std::make_unique<Content>(*this, config_.contentDir, config_.overrideContentDir);
    physics_ = std::make_unique<PhysicsSystem>();
    tweens_ = std::make_unique<TweenSystem>(*this);
    render_ = std::make_unique<RenderSystem>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    ui_ = std::make_unique<UISystem>(*this);
    PhysicsSystem::RegisterTypes(registry_);
    TweenSystem::RegisterTypes(registry_);
    RenderSystem::RegisterTypes(registry_);
    AudioSystem::RegisterTypes(registry_);
}

Engine::~Engine() {
    // Tear down the scene while every service still exists.
    // Objects destroyed since the last frame are queued already; queueing twice frees twice.
    for (auto& r : roots_)
        if (!r->destroyed_) MarkDestroyed(*r);
    for (auto& r : persistent_)
        if (!r->destroyed_) MarkDestroyed(*r);
    // Sends OnDisable and OnDestroy while the services are still there to be called. Clearing the
    // root lists or resetting the services first would leave those callbacks without them.
    RunDestruction();
    roots_.clear();
    persistent_.clear();
    ui_.reset();
    audio_.reset();
    render_.reset();
    tweens_.reset();
    physics_.reset();
    content_.reset();
    // Hands the thread back to the engine that was current before this one, unless another has
    // become current since.
    if (current == this) current = previous_;
}

Engine& Engine::Get() {
    assert(current && "no engine is running");
    return *current;
}

Engine* Engine::TryGet() { return current; }

// Scopes nest: each remembers the engine it displaced and puts it back at its end. A null engine
// is accepted and leaves none current for the duration.
EngineScope::EngineScope(Engine* engine) : outer_(current) { current = engine; }
EngineScope::~EngineScope() { current = outer_; }

void Engine::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

// --- the frame ---

void Engine::Step(float dt) {
    // The engine being stepped is current for the whole frame, and the caller's is put back at the
    // end, so one engine can be stepped while another is current.
    Engine* outer = current;
    current = this;
    inStep_ = true;
    time_.unscaledDeltaTime = dt;
    // With dt 0.02 and a time scale of 0.5, deltaTime is 0.01 while unscaledDeltaTime stays 0.02.
    // A scale of 0 stops the scaled clock, and the frame count still rises.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    // Both calls of takePlayStep start from this value, so the second replaces the first instead
    // of adding to it. From 10 with a step of 0.5, the first call gives 10.5; if a hook then
    // brings about a hold, the second puts it back to 10.
    const double playBefore = time_.playTime;
    auto takePlayStep = [this, playBefore] {
        time_.playHeld = playHold && playHold();
        time_.playDeltaTime = time_.playHeld ? 0.0f : time_.deltaTime;
        time_.playTime = playBefore + time_.playDeltaTime;
    };
    takePlayStep();

    RunStarts();
    // A hook may add or take off hooks: each runs from its own copy, and the ones taken
    // off go after the pass.
    for (size_t i = 0, n = beforeUpdate_.size(); i < n; ++i)
        if (auto run = beforeUpdate_[i].run) run();
    std::erase_if(beforeUpdate_, [](const Hook& h) { return !h.run; });
    // Input is handled in the hooks: a dialog it opened or closed holds this frame or not.
    takePlayStep();
    RunUpdates(false);
    // Sequences resume after every Update and before every LateUpdate, on the scaled clock, so a
    // time scale of 0 holds back their waits in seconds.
    coroutines_.Resume(time_.time, time_.frameCount);
    tweens_->Step(time_.deltaTime, time_.playHeld);
    RunUpdates(true);
    physics_->Step();

    // Delayed destruction falls due here, with the rest of the frame's destruction.
    for (auto& d : delayed_)
        if ((d.play ? time_.playTime : time_.time) >= d.at)
            if (auto o = d.obj.lock()) {
                if (!o->destroyed_) MarkDestroyed(*o);
                // Empties the entry so that the erase below drops it. Entries whose object was
                // freed some other way have expired too and go in the same sweep.
                d.obj.reset();
            }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return d.obj.expired(); });
    RunDestruction();
    // The switch waits until updates and destruction are over, so LoadScene can be called from a
    // component without the scene vanishing under the running pass.
    if (pendingScene_ >= 0) SwitchScene();
    input_.EndFrame();
    inStep_ = false;
    current = outer;
}

void Engine::RunStarts() {
    // Takes the whole queue first: a component queued by a Start in this batch gets its own Start
    // in the next frame. The clear gives the moved-from vector a known state.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : batch) {
        // Cleared even for components skipped below; otherwise EnableComponent would take a
        // disabled one for queued and not queue it again.
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_ || c->gameObject_->destroyed_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
        c->started_ = true;
        c->Start();
    }
}

void Engine::RunUpdates(bool late) {
    // Components created during this pass join from the next frame.
    size_t n = updaters_.size();
    // Goes by index because an Update may append to the list and move its storage, which would
    // break iterators.
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        // Testing started_ first keeps Update from running before Start, for instance on a
        // component created after this frame's starts. The other flags are read afresh because an
        // earlier Update in the pass may have changed them.
        if (!c->started_ || c->destroyed_ || !c->enabled_ || c->gameObject_->destroyed_ ||
            !c->gameObject_->activeInHierarchy())
            continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
}

// --- components ---

void Engine::WakeComponent(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so an Awake that leads back here does not run twice.
    c.awoken_ = true;
    c.Awake();
}

void Engine::EnableComponent(Component& c) {
    // onEnableCalled_ pairs the callbacks: no second OnEnable without an OnDisable between, and no
    // OnDisable without an OnEnable before it.
    if (c.destroyed_ || c.onEnableCalled_) return;
    c.onEnableCalled_ = true;
    c.OnEnable();
    // OnEnable may have destroyed the component, hence the second look at destroyed_. startQueued_
    // keeps one switched off and on again within a frame from being queued twice, and started_
    // limits Start to once in its life.
    if (!c.started_ && !c.startQueued_ && !c.destroyed_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
}

void Engine::DisableComponent(Component& c) {
    if (!c.onEnableCalled_) return;
    c.onEnableCalled_ = false;
    c.OnDisable();
}

void Engine::ComponentAdded(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.live_) return;  // Awaken handles objects still being built
    components_.push_back(&c);
    // Quiet components are kept out of the update list, so they get neither Update nor LateUpdate;
    // the other callbacks reach them as usual.
    if (!c.quiet()) updaters_.push_back(&c);
    ++componentChanges_;
    if (!o.activeInHierarchy()) return;
    WakeComponent(c);
    if (c.enabled_) EnableComponent(c);
}

void Engine::ComponentEnabledChanged(Component& c, bool enabled) {
    GameObject& o = c.gameObject();
    // On an inactive object the flag has no effect yet: HierarchyActiveChanged reads enabled_ when
    // the object becomes active. Disabling a component leaves its timed sequences running, unlike
    // deactivating its object.
    if (!o.live_ || !o.activeInHierarchy()) return;
    if (enabled) {
        WakeComponent(c);
        EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

void Engine::HierarchyActiveChanged(GameObject& root, bool active) {
    // The affected objects are gathered before the first callback, as callbacks may change the
    // tree. The plain pointers hold because destroyed objects stay allocated until RunDestruction.
    std::vector<GameObject*> affected;
    // Only objects whose own flag is on follow the change of an ancestor.
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (o.destroyed_) return;
        affected.push_back(&o);
        for (const auto& ch : o.children_)
            if (ch->activeSelf_) collect(*ch);
    };
    collect(root);
    for (GameObject* o : affected) {
        auto comps = o->components_;
        for (const auto& c : comps) {
            if (c->destroyed_) continue;
            if (active) {
                // Awake comes with the object's first activation, even for a disabled component.
                // It may switch the object off again, so activity is checked once more before
                // OnEnable.
                WakeComponent(*c);
                if (c->enabled_ && o->activeInHierarchy()) EnableComponent(*c);
            } else {
                DisableComponent(*c);
                // Deactivation ends the object's timed sequences for good.
                coroutines_.StopAll(c.get());
            }
        }
    }
}

// --- objects ---

GameObject& Engine::Adopt(std::shared_ptr<GameObject> obj, GameObject* parent) {
    // Taken before obj is moved into the list that will own it. parent_ is a plain pointer, so
    // ownership runs downwards only.
    GameObject& ref = *obj;
    HierarchyChanged();
    ref.transform().ForgetWorld();
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return ref;
}

void Engine::Awaken(GameObject& root) {
    // Works in two passes: the whole subtree is registered first and the callbacks run afterwards.
    // With children A and B, the Awake of A can already find B, though B has not had its own
    // Awake. Objects already live are left out, so repeating the call is harmless.
    std::vector<GameObject*> built;
    ForSubtree(root, [&](GameObject& o) {
        if (o.live_) return;
        o.live_ = true;
        ++componentChanges_;
        objects_.push_back(&o);
        for (const auto& c : o.components_) {
            components_.push_back(c.get());
            if (!c->quiet()) updaters_.push_back(c.get());
        }
        built.push_back(&o);
    });
    for (GameObject* o : built) {
        if (o->destroyed_ || !o->activeInHierarchy()) continue;
        auto comps = o->components_;
        for (const auto& c : comps) {
            if (c->destroyed_) continue;
            WakeComponent(*c);
            if (c->enabled_ && !c->destroyed_ && o->activeInHierarchy()) EnableComponent(*c);
        }
    }
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name), NextSerial());
    GameObject& ref = Adopt(std::move(obj), parent);
    Awaken(ref);
    return ref;
}

GameObject* Engine::Instantiate(std::string_view templateName, Vector3 position, GameObject* parent) {
    return content_->Instantiate(templateName, position, parent);
}

void Engine::Reparent(GameObject& o, GameObject* parent) {
    bool wasActive = o.activeInHierarchy();
    // Holds the object while it is in no list; erasing the last reference would free it midway.
    std::shared_ptr<GameObject> keep = o.shared_from_this();
    auto& from = o.parent_ ? o.parent_->children_ : roots_;
    std::erase(from, keep);
    // An object that is moved gives up its place among the persistent ones, even when it ends up
    // as a root again, and then goes with its scene.
    std::erase(persistent_, keep);
    HierarchyChanged();
    o.transform().ForgetWorld();
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(keep);
    else
        roots_.push_back(keep);
    bool nowActive = o.activeInHierarchy();
    // Callbacks follow only from a change in the inherited state: moving an active object from one
    // active parent to another sends none.
    if (o.live_ && wasActive != nowActive) HierarchyActiveChanged(o, nowActive);
}

void Engine::MarkDestroyed(GameObject& o) {
    // Queued once only: a second entry would be freed twice.
    if (o.destroyed_) return;
    // The entire subtree is flagged at once, so searches and updates pass over it from now on, but
    // only its top is queued. Its timed sequences end here and not at the release.
    ForSubtree(o, [&](GameObject& x) {
        if (x.destroyed_) return;
        x.destroyed_ = true;
        for (const auto& c : x.components_) coroutines_.StopAll(c.get());
    });
    doomed_.push_back(&o);
}

void Engine::Destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyed_) return;
    if (delaySeconds > 0) {
        // A weak reference, so waiting does not keep the object alive. The due time is on the
        // scaled clock: a delay of 2 asked for at time 10 falls due at 12.
        delayed_.push_back({obj->weak_from_this(), time_.time + delaySeconds});
        return;
    }
    MarkDestroyed(*obj);
}

void Engine::DestroyAfterPlay(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyed_) return;
    if (delaySeconds > 0) {
        // The final true makes Step compare with playTime, which stands still while play is held,
        // so the delay stretches by the length of the hold.
        delayed_.push_back({obj->weak_from_this(), time_.playTime + delaySeconds, true});
        return;
    }
    MarkDestroyed(*obj);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    coroutines_.StopAll(c);
    // The component stays in its object's list until RunDestruction, so a component may destroy
    // itself from its own callback.
    doomedComponents_.push_back(c);
}

void Engine::RunDestruction() {
    // Callbacks below may destroy more; keep going until nothing is left.
    while (!doomed_.empty() || !doomedComponents_.empty()) {
        // Components go before objects: one destroyed on its own has left its object by the time
        // that object is torn down, and gets no second OnDestroy.
        auto comps = std::move(doomedComponents_);
        doomedComponents_.clear();
        for (Component* c : comps) {
            GameObject& o = c->gameObject();
            if (o.live_) {
                // It was marked destroyed already, so disable by hand.
                if (c->onEnableCalled_) {
                    c->onEnableCalled_ = false;
                    c->OnDisable();
                }
                if (c->awoken_) c->OnDestroy();
            }
            std::erase(components_, c);
            std::erase(updaters_, c);
            std::erase(pendingStart_, c);
            ++componentChanges_;
            // Keeps the component alive past its removal from the object's list, which may hold
            // the last other reference.
            auto keep = c->shared_from_this();
            std::erase_if(o.components_, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
        }
        auto objs = std::move(doomed_);
        doomed_.clear();
        for (GameObject* o : objs) {
            // Listed before any callback runs, so all the callbacks for the subtree come before
            // FreeObject releases any of it.
            std::vector<GameObject*> subtree;
            ForSubtree(*o, [&](GameObject& x) { subtree.push_back(&x); });
            for (GameObject* x : subtree) {
                if (!x->live_) continue;
                auto cs = x->components_;
                for (const auto& c : cs) {
                    if (c->onEnableCalled_) {
                        c->onEnableCalled_ = false;
                        c->OnDisable();
                    }
                    // MarkDestroyed flags objects and not their components, so this flag still
                    // tells whether OnDestroy is due. A component that never had Awake gets none.
                    if (c->awoken_ && !c->destroyed_) {
                        c->destroyed_ = true;
                        c->OnDestroy();
                    }
                    c->destroyed_ = true;
                }
            }
            FreeObject(*o);
        }
    }
}

void Engine::FreeObject(GameObject& o) {
    std::vector<GameObject*> subtree;
    ForSubtree(o, [&](GameObject& x) { subtree.push_back(&x); });
    std::erase_if(objects_, [&](GameObject* x) { return std::find(subtree.begin(), subtree.end(), x) != subtree.end(); });
    ++componentChanges_;
    // These three purges follow each component to its object, so they must run while the objects
    // still exist. They may also drop components of objects marked but not yet freed, which get
    // their last callbacks through their object's own list.
    std::erase_if(components_, [](Component* c) { return c->gameObject().destroyed_; });
    std::erase_if(updaters_, [](Component* c) { return c->gameObject().destroyed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->gameObject().destroyed_; });
    // Carries the object through the lines after its removal from the owning list. When the
    // function returns, the object and its children go, unless someone else holds a reference.
    std::shared_ptr<GameObject> keep = o.shared_from_this();
    if (o.parent_)
        std::erase(o.parent_->children_, keep);
    else {
        std::erase(roots_, keep);
        std::erase(persistent_, keep);
    }
    o.parent_ = nullptr;
    HierarchyChanged();
    o.transform().ForgetWorld();
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent_) root = root->parent_;
    if (root != &obj) log_.Write(LogLevel::Warning, "only root objects survive scene loads; keeping \"" + root->name() + "\"");
    auto keep = root->shared_from_this();
    if (std::find(persistent_.begin(), persistent_.end(), keep) != persistent_.end()) return;
    std::erase(roots_, keep);
    // SwitchScene destroys what is in roots_, so moving the object to this list is what lets it
    // survive.
    persistent_.push_back(keep);
}

GameObject* Engine::Find(std::string_view name) const {
    // A path is split at its first slash: "A/B/C" looks for "A" by name among all objects, not
    // just roots, then for "B/C" below it. The object at the end must be active too.
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        GameObject* root = Find(name.substr(0, slash));
        if (!root) return nullptr;
        Transform* t = root->transform().Find(name.substr(slash + 1));
        return t && t->gameObject().activeInHierarchy() ? &t->gameObject() : nullptr;
    }
    // Objects are listed in the order they became live, so of several with the same name the
    // earliest active one is returned.
    for (GameObject* o : objects_)
        if (!o->destroyed_ && o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (!o->destroyed_ && o->tag() == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (!o->destroyed_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

std::vector<GameObject*> Engine::AllObjects() const {
    // Includes inactive objects, unlike the searches by name and tag.
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (!o->destroyed_) out.push_back(o);
    return out;
}

// --- scenes ---

void Engine::LoadScene(int index) { pendingScene_ = index; }

void Engine::LoadSceneNow(int index) {
    // Switches before returning, where LoadScene leaves it to the end of the frame.
    pendingScene_ = index;
    SwitchScene();
}

void Engine::SwitchScene() {
    int index = pendingScene_;
    // Cleared before anything else runs, so a LoadScene called by a callback during the switch
    // stays pending and is not wiped out.
    pendingScene_ = -1;
    // Looked up before anything is torn down: an unknown index is logged and the present scene
    // stays as it is.
    const SceneSpec* spec = content_->loaded() ? content_->Scene(index) : nullptr;
    if (!spec) {
        log_.Write(LogLevel::Error, "there is no scene with index " + std::to_string(index));
        return;
    }
    auto roots = roots_;
    for (auto& r : roots)
        if (!r->destroyed_) MarkDestroyed(*r);
    // The old scene's OnDestroy callbacks are finished before the new scene's first Awake.
    RunDestruction();
    sceneIndex_ = index;
    sceneName_ = spec->name;
    content_->BuildScene(index);
    log_.Write(LogLevel::Debug, "scene " + std::to_string(index) + " \"" + sceneName_ + "\" loaded");
    // A copy, since a callback may register another; that one is first called at the next scene
    // load.
    auto callbacks = sceneLoaded_;
    for (auto& cb : callbacks) cb(index);
}

int Engine::AddBeforeUpdate(std::function<void()> hook) {
    // A hook added by another hook first runs in the next frame, because Step fixes the count
    // before its pass.
    beforeUpdate_.push_back({++lastHookId_, std::move(hook)});
    return lastHookId_;
}

void Engine::RemoveBeforeUpdate(int id) {
    // During a step the hook is only emptied, since erasing would shift the positions Step is
    // counting through. Outside a step it can go at once.
    for (auto& h : beforeUpdate_)
        if (h.id == id) h.run = nullptr;
    if (!inStep_) std::erase_if(beforeUpdate_, [](const Hook& h) { return !h.run; });
}

void Engine::OnSceneLoaded(std::function<void(int)> callback) { sceneLoaded_.push_back(std::move(callback)); }

void Engine::ApplicationPause(bool paused) {
    applicationPaused_ = paused;
    Engine* outer = current;
    current = this;
    // Callbacks may add components, which would disturb a loop over the live list; those added
    // meanwhile are not told of this change.
    auto comps = components_;
    for (Component* c : comps)
        if (!c->destroyed_ && c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    current = outer;
    // The app may be ended while it is away; what the log holds so far is on disk first.
    if (paused) log_.Flush();
}

void Engine::ObjectBecameLive(GameObject& o) { Awaken(o); }

namespace Time {
float deltaTime() { return Engine::Get().time().deltaTime; }
float time() { return static_cast<float>(Engine::Get().time().time); }
float timeScale() { return Engine::Get().time().timeScale; }
// Negative scales become 0, so the scaled clock cannot run backwards.
void SetTimeScale(float s) { Engine::Get().time().timeScale = s < 0 ? 0 : s; }
uint64_t frameCount() { return Engine::Get().time().frameCount; }
float playDeltaTime() { return Engine::Get().time().playDeltaTime; }
float playTime() { return static_cast<float>(Engine::Get().time().playTime); }
// Returns the previous hold so the caller can put it back. The hold is shared by all engines and
// threads, unlike the current engine.
PlayHold SetPlayHold(PlayHold held) { return std::exchange(playHold, held); }
}  // namespace Time

namespace Application {
void OpenURL(const std::string& url) { Engine::Get().backend().OpenURL(url); }
void SetKeepAwake(bool awake) { Engine::Get().backend().SetKeepAwake(awake); }
void SetTargetFrameRate(int fps) { Engine::Get().backend().SetTargetFrameRate(fps); }
void Quit() { Engine::Get().RequestQuit(); }
}  // namespace Application

namespace Screen {
// The fraction is dropped, not rounded: a width of 1079.6 gives 1079.
int width() { return static_cast<int>(Engine::Get().backend().ScreenSize().x); }
int height() { return static_cast<int>(Engine::Get().backend().ScreenSize().y); }
ScreenInsets safeArea() { return Engine::Get().backend().SafeArea(); }
}  // namespace Screen

}  // namespace platform
