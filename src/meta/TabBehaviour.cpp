/*
 * Shows one tab page at a time. Start hands each button its own index, and a click passes that
 * index to TabChanged.
 */
#include "meta/TabBehaviour.h"

#include <nlohmann/json.hpp>

#include "meta/Sound.h"

namespace meta {

void TabBehaviour::Start() {
    // One past the last index means no page is active: with three hidden pages it stays 3.
    currentTab = static_cast<int>(tabContents.size());
    for (size_t i = 0; i < tabContents.size(); ++i)
        if (auto* c = tabContents[i].get(); c && c->activeSelf()) {
            currentTab = static_cast<int>(i);
            break;
        }
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (auto* b = tabButtons[i].get())
            b->onClick.push_back([self = Self<TabBehaviour>(), i] {
                if (auto* t = self.get()) t->TabChanged(static_cast<int>(i));
            });
}

void TabBehaviour::TabChanged(int index) {
    if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
    currentTab = index;
    // The two lists may differ in length, so the loop runs to the longer one and checks each
    // bound.
    size_t count = std::max(tabContents.size(), selectedTabs.size());
    for (size_t i = 0; i < count; ++i) {
        bool selected = static_cast<int>(i) == index;
        if (i < tabContents.size())
            if (auto* c = tabContents[i].get()) c->SetActive(selected);
        if (i < selectedTabs.size())
            if (auto* s = selectedTabs[i].get()) s->SetActive(selected);
    }
}

void TabBehaviour::DumpState(nlohmann::json& out) const { out["currentTab"] = currentTab; }

}  // namespace meta
