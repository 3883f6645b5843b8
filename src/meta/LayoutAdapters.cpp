#include "meta/LayoutAdapters.h"

namespace meta {

// Interface nodes are placed by their anchored position; z has no say in the layout.
void footerinmain::Apply(platform::RectTransform& rect) { rect.anchoredPosition = {0, -600}; }

void homebg::Apply(platform::RectTransform& rect) {
    auto& t = rect.transform();
    t.SetLocalScale(t.localScale() + platform::Vector3{0, 0.2f, 0});
}

void logox::Apply(platform::RectTransform& rect) { rect.anchoredPosition = {0, 420}; }

void nuthome::Apply(platform::RectTransform& rect) { rect.anchoredPosition = {-191, -460}; }

void Headerinmain::Apply(platform::RectTransform& rect) { rect.anchoredPosition = {-78, 157}; }

void Headerinmain1::Apply(platform::RectTransform& rect) { rect.anchoredPosition = {597, 11}; }

void MapFooter::Apply(platform::RectTransform& rect) { rect.anchoredPosition = {-119, 340}; }

}  // namespace meta
