/*
 * Gives each listed component a string name, and ties more string keys to its data members and,
 * for two types, its methods, so that content can refer to them. RegisterTypes is one flat run of
 * chained calls on the registry passed in and keeps no state of its own. Member pointers need
 * complete types, which is why the component headers are included here. A member without a line
 * has no key in this table: adding one to a class does not add it here.
 */
#include "meta/MetaTypes.h"

#include "meta/BackgroundChanger.h"
#include "meta/WorldTitle.h"
#include "meta/BaseController.h"
#include "meta/ButtonGotoScene.h"
#include "meta/DesignerOnly.h"
#include "meta/ButtonMusicToggle.h"
#include "meta/ButtonOpenDialog.h"
#include "meta/ButtonPause.h"
#include "meta/ButtonPlay.h"
#include "meta/ButtonRate.h"
#include "meta/ButtonReplay.h"
#include "meta/ButtonSoundToggle.h"
#include "meta/CButton.h"
#include "meta/CompleteDialog.h"
#include "meta/ButtonNextLevel.h"
#include "meta/CompleteStars.h"
#include "meta/DevelopmentOnly.h"
#include "meta/DialogController.h"
#include "meta/DialogOverlay.h"
#include "meta/DonotDestroyOnLoad.h"
#include "meta/FirstSceneController.h"
#include "meta/GotoScene.h"
#include "meta/HomeController.h"
#include "meta/OkDialog.h"
#include "meta/PauseDialog.h"
#include "meta/QuitGameDialog.h"
#include "meta/RateDialog.h"
#include "meta/SceneDialogs.h"
#include "meta/ScreenFader.h"
#include "meta/TabBehaviour.h"
#include "meta/YesNoDialog.h"
#include "meta/CurrencyBallance.h"
#include "meta/GetCanonData.h"
#include "meta/JobWorker.h"
#include "meta/LayoutAdapters.h"
#include "meta/LevelButton.h"
#include "meta/MapController.h"
#include "meta/Music.h"
#include "meta/Sound.h"
#include "meta/Toast.h"
// The shop, the map's message button and the ruby chest.
#include "meta/ButtonMessage.h"
#include "meta/RubyIncrease.h"
#include "meta/ShopDialog.h"
#include "platform/Registry.h"

namespace meta {

// The strings are separate from the C++ identifiers. A renamed class or member can keep its old
// key once the pointer is updated, while a changed string breaks content that still uses the old
// one. A new key goes inside the chain, before the semicolon that ends the statement.
void RegisterTypes(platform::ComponentRegistry& registry) {
    // These three have a name and no keys, so content can place them but has nothing to set
    // through this table.
    registry.Register<JobWorker>("JobWorker");
    // The key has the same double l as the class; content must spell it this way too.
    registry.Register<CurrencyBallance>("CurrencyBallance");
    registry.Register<GetCanonData>("GetCanonData");
    registry.Register<Toast>("Toast")
        .Field("backgroundTransform", &Toast::backgroundTransform)
        .Field("messageTransform", &Toast::messageTransform);
    registry.Register<BackgroundChanger>("BackgroundChanger")
        .Field("image", &BackgroundChanger::image)
        .Field("spriteRenderer", &BackgroundChanger::spriteRenderer)
        .Field("sprites", &BackgroundChanger::sprites)
        .Field("levelIndexes", &BackgroundChanger::levelIndexes);
    registry.Register<WorldTitle>("WorldTitle")
        .Field("title", &WorldTitle::title)
        .Field("level", &WorldTitle::level)
        .Field("showSeconds", &WorldTitle::showSeconds)
        .Field("fadeSeconds", &WorldTitle::fadeSeconds);
    // Two separate sources and two separate clip lists, each under its own key.
    registry.Register<Sound>("Sound")
        .Field("audioSource", &Sound::audioSource)
        .Field("loopAudioSource", &Sound::loopAudioSource)
        .Field("buttonClips", &Sound::buttonClips)
        .Field("otherClips", &Sound::otherClips);
    // The clip list is indexed by Music::Type, so entry 0 belongs to None and the Home track is
    // entry 1. Dropping the unused first entry would shift every track by one. currentType has no
    // key and starts as None.
    registry.Register<Music>("Music")
        .Field("audioSource", &Music::audioSource)
        .Field("musicClips", &Music::musicClips);
    // This type and SceneDialogs use the same key for their lists, but each registration binds its
    // own member.
    registry.Register<DialogController>("DialogController").Field("baseDialogs", &DialogController::baseDialogs);
    registry.Register<SceneDialogs>("SceneDialogs").Field("baseDialogs", &SceneDialogs::baseDialogs);
    registry.Register<DialogOverlay>("DialogOverlay").Field("overlay", &DialogOverlay::overlay);
    // The dialog types below list these five keys again, because no registration here names a base
    // class. A new Dialog field that content should set on all of them needs a line in each of
    // those chains as well.
    registry.Register<Dialog>("Dialog")
        .Field("anim", &Dialog::anim)
        .Field("hidingAnimation", &Dialog::hidingAnimation)
        .Field("title", &Dialog::title)
        .Field("message", &Dialog::message)
        .Field("closeButton", &Dialog::closeButton);
    // Adds the two answer buttons to the five dialog keys. What a click does is not set here:
    // PauseDialog, for one, assigns its onYesClick and onNoClick callbacks in Start.
    registry.Register<YesNoDialog>("YesNoDialog")
        .Field("anim", &YesNoDialog::anim)
        .Field("hidingAnimation", &YesNoDialog::hidingAnimation)
        .Field("title", &YesNoDialog::title)
        .Field("message", &YesNoDialog::message)
        .Field("closeButton", &YesNoDialog::closeButton)
        .Field("yesButton", &YesNoDialog::yesButton)
        .Field("noButton", &YesNoDialog::noButton);
    // The first five pointers name members inherited from Dialog, and in C++ such a pointer has
    // the base's member type. Field therefore has to accept pointers to a base class's members as
    // well as the type's own. The onOkClick callback has no key and can only be set from code.
    registry.Register<OkDialog>("OkDialog")
        .Field("anim", &OkDialog::anim)
        .Field("hidingAnimation", &OkDialog::hidingAnimation)
        .Field("title", &OkDialog::title)
        .Field("message", &OkDialog::message)
        .Field("closeButton", &OkDialog::closeButton)
        .Field("okButton", &OkDialog::okButton);
    // Has the same seven keys as YesNoDialog; only the registered name and type differ.
    registry.Register<QuitGameDialog>("QuitGameDialog")
        .Field("anim", &QuitGameDialog::anim)
        .Field("hidingAnimation", &QuitGameDialog::hidingAnimation)
        .Field("title", &QuitGameDialog::title)
        .Field("message", &QuitGameDialog::message)
        .Field("closeButton", &QuitGameDialog::closeButton)
        .Field("yesButton", &QuitGameDialog::yesButton)
        .Field("noButton", &QuitGameDialog::noButton);
    // Again the seven YesNoDialog keys, repeated in full so that content can fill them on this
    // type.
    registry.Register<RateDialog>("RateDialog")
        .Field("anim", &RateDialog::anim)
        .Field("hidingAnimation", &RateDialog::hidingAnimation)
        .Field("title", &RateDialog::title)
        .Field("message", &RateDialog::message)
        .Field("closeButton", &RateDialog::closeButton)
        .Field("yesButton", &RateDialog::yesButton)
        .Field("noButton", &RateDialog::noButton);
    // The music and sound keys bind the two switches, not the Music and Sound components.
    // PauseDialog checks both for null before use, so a layout may leave either one out. Their
    // starting positions come from the saved settings in Start.
    registry.Register<PauseDialog>("PauseDialog")
        .Field("anim", &PauseDialog::anim)
        .Field("hidingAnimation", &PauseDialog::hidingAnimation)
        .Field("title", &PauseDialog::title)
        .Field("message", &PauseDialog::message)
        .Field("closeButton", &PauseDialog::closeButton)
        .Field("yesButton", &PauseDialog::yesButton)
        .Field("noButton", &PauseDialog::noButton)
        .Field("replayButton", &PauseDialog::replayButton)
        .Field("music", &PauseDialog::music)
        .Field("sound", &PauseDialog::sound);
    // Has the five common dialog keys but no yes or no button; nextButton is its own. Both colours
    // are plain fields, so they can be changed from content without a rebuild.
    registry.Register<CompleteDialog>("CompleteDialog")
        .Field("anim", &CompleteDialog::anim)
        .Field("hidingAnimation", &CompleteDialog::hidingAnimation)
        .Field("title", &CompleteDialog::title)
        .Field("message", &CompleteDialog::message)
        .Field("closeButton", &CompleteDialog::closeButton)
        .Field("starsAnim", &CompleteDialog::starsAnim)
        .Field("scoreAnim", &CompleteDialog::scoreAnim)
        .Field("scoreText", &CompleteDialog::scoreText)
        .Field("complete", &CompleteDialog::complete)
        .Field("fail", &CompleteDialog::fail)
        .Field("targetTexts", &CompleteDialog::targetTexts)
        .Field("bestText", &CompleteDialog::bestText)
        .Field("reasonText", &CompleteDialog::reasonText)
        .Field("suggestionText", &CompleteDialog::suggestionText)
        .Field("suggestionDetailText", &CompleteDialog::suggestionDetailText)
        .Field("nextButton", &CompleteDialog::nextButton)
        .Field("reachedColor", &CompleteDialog::reachedColor)
        .Field("missedColor", &CompleteDialog::missedColor);
    // Method ties a string to a member function, as Field does to a data member. Renaming one of
    // these functions in C++ is harmless as long as its string stays, but removing a line takes
    // the name away from whatever refers to it.
    registry.Register<CompleteStars>("CompleteStars")
        .Field("stars", &CompleteStars::stars)
        .Method("LightStar1", &CompleteStars::LightStar1)
        .Method("LightStar2", &CompleteStars::LightStar2)
        .Method("LightStar3", &CompleteStars::LightStar3);
    registry.Register<ScreenFader>("ScreenFader")
        .Field("animator", &ScreenFader::animator)
        .Field("overlay", &ScreenFader::overlay);
    // This is a component name. The similar key on the controllers below starts with a small d and
    // names a data member, so the two are not interchangeable.
    registry.Register<DonotDestroyOnLoad>("DonotDestroyOnLoad");
    // HomeController and MapController repeat these three keys, so a new shared controller setting
    // has to be added in three places.
    registry.Register<BaseController>("BaseController")
        .Field("donotDestroyOnLoad", &BaseController::donotDestroyOnLoad)
        .Field("sceneName", &BaseController::sceneName)
        .Field("music", &BaseController::music);
    registry.Register<HomeController>("HomeController")
        .Field("donotDestroyOnLoad", &HomeController::donotDestroyOnLoad)
        .Field("sceneName", &HomeController::sceneName)
        .Field("music", &HomeController::music);
    registry.Register<FirstSceneController>("FirstSceneController");
    // Covers the public data members that MapController declares except unlockLevel, which content
    // cannot set here. With the header's defaults, the button at k = 1 sits at x = 180 * sin(2 pi
    // * 1.5 / 6) = 180 and y = 700 + 150 = 850. trailPeriod is a divisor in that formula and must
    // not be zero. interfaceCameraHeight is in world units: 6.4 is 640 canvas pixels. OpenShop is
    // bound by name like the CompleteStars methods.
    registry.Register<MapController>("MapController")
        .Field("donotDestroyOnLoad", &MapController::donotDestroyOnLoad)
        .Field("sceneName", &MapController::sceneName)
        .Field("music", &MapController::music)
        .Field("levelButtons", &MapController::levelButtons)
        .Field("content", &MapController::content)
        .Field("levelButton", &MapController::levelButton)
        .Field("trail", &MapController::trail)
        .Field("trailDot", &MapController::trailDot)
        .Field("road", &MapController::road)
        .Field("roadStone", &MapController::roadStone)
        .Field("roadStoneSpacing", &MapController::roadStoneSpacing)
        .Field("worldBands", &MapController::worldBands)
        .Field("worldBand", &MapController::worldBand)
        .Field("worldSign", &MapController::worldSign)
        .Field("worldDecoration", &MapController::worldDecoration)
        .Field("decorationNearX", &MapController::decorationNearX)
        .Field("decorationFarX", &MapController::decorationFarX)
        .Field("firstButtonY", &MapController::firstButtonY)
        .Field("buttonSpacing", &MapController::buttonSpacing)
        .Field("trailAmplitude", &MapController::trailAmplitude)
        .Field("trailPeriod", &MapController::trailPeriod)
        .Field("trailPhase", &MapController::trailPhase)
        .Field("trailDotSpacing", &MapController::trailDotSpacing)
        .Field("trailGap", &MapController::trailGap)
        .Field("topMargin", &MapController::topMargin)
        .Field("minBoardHeight", &MapController::minBoardHeight)
        .Field("trailOpenColor", &MapController::trailOpenColor)
        .Field("trailLockedColor", &MapController::trailLockedColor)
        .Field("interfaceCameraHeight", &MapController::interfaceCameraHeight)
        .Field("bossLevels", &MapController::bossLevels)
        .Method("OpenShop", &MapController::OpenShop);
    // The container called stars and the three numbered stars are separate keys, and so are the
    // four faces. Filling one does not fill another through this table.
    registry.Register<LevelButton>("LevelButton")
        .Field("stars", &LevelButton::stars)
        .Field("star1", &LevelButton::star1)
        .Field("star2", &LevelButton::star2)
        .Field("star3", &LevelButton::star3)
        .Field("starEffect", &LevelButton::starEffect)
        .Field("levelText", &LevelButton::levelText)
        .Field("numberWidth", &LevelButton::numberWidth)
        .Field("lockMark", &LevelButton::lockMark)
        .Field("button", &LevelButton::button)
        .Field("face", &LevelButton::face)
        .Field("playedFace", &LevelButton::playedFace)
        .Field("newestFace", &LevelButton::newestFace)
        .Field("bossFace", &LevelButton::bossFace)
        .Field("bossBadge", &LevelButton::bossBadge);
    // This and the next six types each expose a single rectTransform. Their names mix small and
    // capital letters and have to be matched as written; Headerinmain and Headerinmain1 are two
    // distinct types.
    registry.Register<footerinmain>("footerinmain").Field("rectTransform", &footerinmain::rectTransform);
    registry.Register<homebg>("homebg").Field("rectTransform", &homebg::rectTransform);
    registry.Register<logox>("logox").Field("rectTransform", &logox::rectTransform);
    registry.Register<nuthome>("nuthome").Field("rectTransform", &nuthome::rectTransform);
    registry.Register<Headerinmain>("Headerinmain").Field("rectTransform", &Headerinmain::rectTransform);
    registry.Register<Headerinmain1>("Headerinmain1").Field("rectTransform", &Headerinmain1::rectTransform);
    registry.Register<MapFooter>("MapFooter").Field("rectTransform", &MapFooter::rectTransform);
    // The button key may be left unset: MyButton's Awake then takes the UIButton on the same
    // object, and Start hooks the click to it. Set it only to listen to a button elsewhere.
    registry.Register<MyButton>("MyButton").Field("button", &MyButton::button);
    // The music and sound toggles below register these same keys except isOn, so their state
    // cannot be preset through this table.
    registry.Register<TButton>("TButton")
        .Field("button", &TButton::button)
        .Field("isOn", &TButton::isOn)
        .Field("on", &TButton::on)
        .Field("off", &TButton::off)
        .Field("image", &TButton::image);
    registry.Register<ButtonMusicToggle>("ButtonMusicToggle")
        .Field("button", &ButtonMusicToggle::button)
        .Field("on", &ButtonMusicToggle::on)
        .Field("off", &ButtonMusicToggle::off)
        .Field("image", &ButtonMusicToggle::image);
    registry.Register<ButtonSoundToggle>("ButtonSoundToggle")
        .Field("button", &ButtonSoundToggle::button)
        .Field("on", &ButtonSoundToggle::on)
        .Field("off", &ButtonSoundToggle::off)
        .Field("image", &ButtonSoundToggle::image);
    // The scene key here is gotoIndex, while ButtonGotoScene and GotoScene call theirs sceneIndex.
    // Keys cannot be copied between them unchanged.
    registry.Register<ButtonPlay>("ButtonPlay")
        .Field("button", &ButtonPlay::button)
        .Field("gotoIndex", &ButtonPlay::gotoIndex)
        .Field("useScreenFader", &ButtonPlay::useScreenFader);
    registry.Register<DesignerOnly>("DesignerOnly");
    registry.Register<ButtonGotoScene>("ButtonGotoScene")
        .Field("button", &ButtonGotoScene::button)
        .Field("sceneIndex", &ButtonGotoScene::sceneIndex)
        .Field("useScreenFader", &ButtonGotoScene::useScreenFader)
        .Field("useKeyCode", &ButtonGotoScene::useKeyCode)
        .Field("keyCode", &ButtonGotoScene::keyCode);
    // Same keys as ButtonGotoScene without the button.
    registry.Register<GotoScene>("GotoScene")
        .Field("sceneIndex", &GotoScene::sceneIndex)
        .Field("useScreenFader", &GotoScene::useScreenFader)
        .Field("useKeyCode", &GotoScene::useKeyCode)
        .Field("keyCode", &GotoScene::keyCode);
    registry.Register<ButtonOpenDialog>("ButtonOpenDialog")
        .Field("button", &ButtonOpenDialog::button)
        .Field("dialogType", &ButtonOpenDialog::dialogType)
        .Field("dialogShow", &ButtonOpenDialog::dialogShow);
    registry.Register<ButtonPause>("ButtonPause").Field("button", &ButtonPause::button);
    registry.Register<ButtonRate>("ButtonRate").Field("button", &ButtonRate::button);
    // showConfirmDialog exists only here; ButtonNextLevel shares just the button and fader keys.
    registry.Register<ButtonReplay>("ButtonReplay")
        .Field("button", &ButtonReplay::button)
        .Field("showConfirmDialog", &ButtonReplay::showConfirmDialog)
        .Field("useScreenFader", &ButtonReplay::useScreenFader);
    registry.Register<ButtonNextLevel>("ButtonNextLevel")
        .Field("button", &ButtonNextLevel::button)
        .Field("useScreenFader", &ButtonNextLevel::useScreenFader);
    // Mind the capitals: the sprite list is inactiveSprites, but the text colour is
    // inActiveTextColor with a capital A.
    registry.Register<CButton>("CButton")
        .Field("images", &CButton::images)
        .Field("activeSprites", &CButton::activeSprites)
        .Field("inactiveSprites", &CButton::inactiveSprites)
        .Field("activeTextColor", &CButton::activeTextColor)
        .Field("inActiveTextColor", &CButton::inActiveTextColor)
        .Field("button", &CButton::button)
        .Field("buttonText", &CButton::buttonText)
        .Field("isActive", &CButton::isActive);
    registry.Register<TabBehaviour>("TabBehaviour")
        .Field("tabButtons", &TabBehaviour::tabButtons)
        .Field("tabContents", &TabBehaviour::tabContents)
        .Field("selectedTabs", &TabBehaviour::selectedTabs);
    // ruby and unlockLevel each come with a separate set flag under its own key. This unlockLevel
    // belongs to DevelopmentOnly; the MapController member of the same name is not registered.
    registry.Register<DevelopmentOnly>("DevelopmentOnly")
        .Field("setRuby", &DevelopmentOnly::setRuby)
        .Field("ruby", &DevelopmentOnly::ruby)
        .Field("setUnlockLevel", &DevelopmentOnly::setUnlockLevel)
        .Field("unlockLevel", &DevelopmentOnly::unlockLevel)
        .Field("clearAllPrefs", &DevelopmentOnly::clearAllPrefs);

    // The shop, the map's message button and the ruby chest.
    registry.Register<ShopDialog>("ShopDialog")
        .Field("anim", &ShopDialog::anim)
        .Field("hidingAnimation", &ShopDialog::hidingAnimation)
        .Field("title", &ShopDialog::title)
        .Field("message", &ShopDialog::message)
        .Field("closeButton", &ShopDialog::closeButton)
        .Field("buyButtons", &ShopDialog::buyButtons);
    // Takes a target and a method as separate keys beside its button, so a layout has to fill them
    // as a pair.
    registry.Register<ButtonMessage>("ButtonMessage")
        .Field("button", &ButtonMessage::button)
        .Field("target", &ButtonMessage::target)
        .Field("method", &ButtonMessage::method);
    // The first key is spelled without an n before Animation, and content must match that.
    registry.Register<RubyIncrease>("RubyIncrease")
        .Field("skeletoAnimation", &RubyIncrease::skeletoAnimation)
        .Field("x", &RubyIncrease::x)
        .Field("burst", &RubyIncrease::burst);
}

}  // namespace meta
