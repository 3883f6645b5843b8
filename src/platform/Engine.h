#pragma once
// The engine: owns the scene, the services and the frame loop.
//
// One frame (Step), in this order:
//   1. time advances (scaled delta), input for the frame is already in place
//   2. first-frame calls (Start) for components that became live before this frame
//   3. before-update hooks (the interface reads the pointer here), in registration order
//   4. every-frame calls (Update), in creation order
//   5. timed sequences resume
//   6. tweens advance
//   7. after-frame calls (LateUpdate), in creation order
//   8. trigger contacts: enter and exit events
//   9. deferred destruction (OnDisable, OnDestroy, memory freed)
//  10. scene switch, when one was requested
// Drawing happens outside Step, from the state the frame left.
//
// Objects created during a frame are awake at once but take part from the next frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CoroutineScheduler.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registry.h"

namespace platform {

class Content;
class PhysicsSystem;
class TweenSystem;
class RenderSystem;
class AudioSystem;
class Settings;
class Backend;
class UISystem;

struct TimeState {
    float deltaTime = 0;          // scaled
    float unscaledDeltaTime = 0;
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    // Play time: game time that stands in every frame the game's hold (Time::SetPlayHold)
    // says so. It is game time to the bit while nothing ever holds it.
    double playTime = 0;
    float playDeltaTime = 0;  // this frame's step of playTime: deltaTime, or 0 while held
    bool playHeld = false;    // whether this frame is held
};

struct EngineConfig {
    std::filesystem::path contentDir = "content";
    std::filesystem::path overrideContentDir;  // its files win over contentDir's
    std::filesystem::path dataDir;             // settings live here; empty keeps them in memory
    uint64_t seed = 1;
    bool echoLog = true;
    // Lines from this level up go to stderr as well.
    LogLevel echoLevel = LogLevel::Error;
    // Every line is appended here when set; past the cap the file rotates (Log::OpenFile).
    std::filesystem::path logFile;
    uintmax_t logFileMaxBytes = 1u << 20;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running on this thread; game code's static helpers use it.
    static Engine& Get();
    static Engine* TryGet();

    const EngineConfig& config() const { return config_; }
    Log& log() { return log_; }
    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    RandomSource& random() { return random_; }
    ComponentRegistry& registry() { return registry_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    Content& content() { return *content_; }
    PhysicsSystem& physics() { return *physics_; }
    TweenSystem& tweens() { return *tweens_; }
    RenderSystem& render() { return *render_; }
    AudioSystem& audio() { return *audio_; }
    Settings& settings() { return *settings_; }
    Backend& backend() { return *backend_; }
    UISystem& ui() { return *ui_; }
    // Replaces the backend (headless by default); done once by the program.
    void SetBackend(std::unique_ptr<Backend> backend);

    // One simulation step of dt unscaled seconds.
    void Step(float dt);

    // --- objects ---
    // An empty object, awake at once.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of a template at a world position with no rotation; nullptr and one log
    // line when the template does not exist.
    GameObject* Instantiate(std::string_view templateName, Vector3 position = {}, GameObject* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& t, Vector3 position = {}, GameObject* parent = nullptr) {
        return Instantiate(t.name, position, parent);
    }
    // Destruction is deferred to the frame's safe point; the object reads as absent at once.
    void Destroy(GameObject* obj, float delaySeconds = 0);
    // Destroys the object once this many seconds of play time have passed (TimeState).
    void DestroyAfterPlay(GameObject* obj, float delaySeconds);
    void Destroy(Component* c);
    // Moves a root object into the persistent root set that survives scene loads.
    void DontDestroyOnLoad(GameObject& obj);

    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (!c->destroyed_ && c->gameObject().activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Every object in creation order (live and not destroyed).
    // Bumped on every change of the hierarchy's shape or activity, so objects can keep
    // whether they are active until the next one.
    uint64_t hierarchyChanges() const { return hierarchyChanges_; }
    void HierarchyChanged() { ++hierarchyChanges_; }
    std::vector<GameObject*> AllObjects() const;
    // The same without a copy; destroyed objects stay in it until they are freed.
    const std::vector<GameObject*>& liveObjects() const { return objects_; }
    // Bumped whenever an object joins or leaves the frame and whenever a live object gains
    // or loses a component, so lists of renderers or canvases can be kept until the next.
    uint64_t componentChanges() const { return componentChanges_; }
    const std::vector<std::shared_ptr<GameObject>>& sceneRoots() const { return roots_; }
    const std::vector<std::shared_ptr<GameObject>>& persistentRoots() const { return persistent_; }

    // --- scenes ---
    // Replaces the current scene at the end of the frame (or now, between frames).
    void LoadScene(int index);
    void LoadSceneNow(int index);
    int sceneIndex() const { return sceneIndex_; }
    const std::string& sceneName() const { return sceneName_; }
    // Called after every scene load, in registration order.
    void OnSceneLoaded(std::function<void(int)> callback);
    // Called every frame after the first-frame calls and before the every-frame calls, in
    // the order added: input is handled here. The number it returns takes the hook off
    // again, so a scene's own hook goes with the scene.
    int AddBeforeUpdate(std::function<void()> hook);
    void RemoveBeforeUpdate(int id);

    // --- application ---
    void ApplicationPause(bool paused);
    // Between a pause and its resume: the app is in the background, minimised or hidden.
    bool applicationPaused() const { return applicationPaused_; }
    // Asks the running loop to end after the current step.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- internal, for the object layer ---
    void ObjectBecameLive(GameObject& o);
    void ComponentAdded(Component& c);
    void ComponentEnabledChanged(Component& c, bool enabled);
    void HierarchyActiveChanged(GameObject& o, bool active);
    void Reparent(GameObject& o, GameObject* parent);
    uint64_t NextSerial() { return ++serial_; }
    // Builds objects from content; used by Content and tests.
    GameObject& Adopt(std::shared_ptr<GameObject> obj, GameObject* parent);
    void Awaken(GameObject& root);

private:
    void RunStarts();
    void RunUpdates(bool late);
    void RunDestruction();
    void MarkDestroyed(GameObject& o);
    void WakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void FreeObject(GameObject& o);
    void SwitchScene();

    EngineConfig config_;
    uint64_t hierarchyChanges_ = 1;
    uint64_t componentChanges_ = 1;
    Log log_;
    TimeState time_;
    InputState input_;
    RandomSource random_;
    ComponentRegistry registry_;
    CoroutineScheduler coroutines_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<UISystem> ui_;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<std::shared_ptr<GameObject>> persistent_;
    std::vector<GameObject*> objects_;      // creation order
    std::vector<Component*> components_;    // creation order
    std::vector<Component*> updaters_;      // the same without the quiet ones
    std::vector<Component*> pendingStart_;
    struct DelayedDestroy {
        std::weak_ptr<GameObject> obj;
        double at;
        bool play = false;  // `at` is in play time
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<GameObject*> doomed_;
    std::vector<Component*> doomedComponents_;
    std::vector<std::function<void(int)>> sceneLoaded_;
    struct Hook {
        int id;
        std::function<void()> run;  // empty once taken off
    };
    std::vector<Hook> beforeUpdate_;
    int lastHookId_ = 0;
    uint64_t serial_ = 0;
    int sceneIndex_ = -1;
    int pendingScene_ = -1;
    std::string sceneName_;
    bool inStep_ = false;
    bool quitRequested_ = false;
    bool applicationPaused_ = false;
    Engine* previous_ = nullptr;
};

// Engine conventions for game code.
namespace Time {
float deltaTime();
float time();  // scaled seconds since start
float timeScale();
void SetTimeScale(float s);
uint64_t frameCount();
float playDeltaTime();
float playTime();
// The game's rule for when play time stands, asked at the start of every frame and again
// once the input hooks have run; set once at start-up. Unset, play time is game time.
// Returns the rule it replaces.
using PlayHold = bool (*)();
PlayHold SetPlayHold(PlayHold held);
}  // namespace Time

// Makes `engine` the one running on this thread until the scope ends, then puts back the
// one before: a game run made and stepped inside another's frame (the level editor's bot).
class EngineScope {
public:
    explicit EngineScope(Engine* engine);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* outer_;
};

}  // namespace platform
