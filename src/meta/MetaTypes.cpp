#include "meta/MetaTypes.h"

#include "meta/BackgroundChanger.h"
#include "meta/CurrencyBallance.h"
#include "meta/GetCanonData.h"
#include "meta/JobWorker.h"
#include "meta/Music.h"
#include "meta/Sound.h"
#include "meta/Toast.h"
#include "platform/Registry.h"

namespace meta {

void RegisterTypes(platform::ComponentRegistry& registry) {
    registry.Register<JobWorker>("JobWorker");
    registry.Register<CurrencyBallance>("CurrencyBallance");
    registry.Register<GetCanonData>("GetCanonData");
    registry.Register<Toast>("Toast")
        .Field("backgroundTransform", &Toast::backgroundTransform)
        .Field("messageTransform", &Toast::messageTransform);
    registry.Register<BackgroundChanger>("BackgroundChanger")
        .Field("image", &BackgroundChanger::image)
        .Field("sprites", &BackgroundChanger::sprites)
        .Field("levelIndexes", &BackgroundChanger::levelIndexes);
    registry.Register<Sound>("Sound")
        .Field("audioSource", &Sound::audioSource)
        .Field("loopAudioSource", &Sound::loopAudioSource)
        .Field("buttonClips", &Sound::buttonClips)
        .Field("otherClips", &Sound::otherClips);
    registry.Register<Music>("Music")
        .Field("audioSource", &Music::audioSource)
        .Field("musicClips", &Music::musicClips);
}

}  // namespace meta
