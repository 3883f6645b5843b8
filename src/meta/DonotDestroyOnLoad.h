#pragma once
// The persistent root: the first one made survives every scene load and carries the
// shared services; any later copy removes itself before its services wake.
#include "platform/GameObject.h"
#include "platform/ProcessState.h"

namespace meta {

class DonotDestroyOnLoad : public platform::Component, public platform::Singleton<DonotDestroyOnLoad> {
public:
    using platform::Singleton<DonotDestroyOnLoad>::instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace meta
