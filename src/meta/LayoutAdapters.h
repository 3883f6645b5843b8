#pragma once
// The tall-screen adapters of the home scene and the map's footer; each only names its
// ratio and its change.
#include "meta/LayoutAdapter.h"

namespace meta {

// Home footer: down to y -600.
class footerinmain : public LayoutAdapter {
protected:
    void Apply(platform::RectTransform& rect) override;
};

// Home background: 0.2 taller.
class homebg : public LayoutAdapter {
protected:
    void Apply(platform::RectTransform& rect) override;
};

// Home logo: to y 420.
class logox : public LayoutAdapter {
protected:
    void Apply(platform::RectTransform& rect) override;
};

// Home button row: to (-191, -460).
class nuthome : public LayoutAdapter {
protected:
    void Apply(platform::RectTransform& rect) override;
};

// Home header, read by width over height.
class Headerinmain : public LayoutAdapter {
protected:
    bool widthOverHeight() const override { return true; }
    void Apply(platform::RectTransform& rect) override;
};

class Headerinmain1 : public LayoutAdapter {
protected:
    bool widthOverHeight() const override { return true; }
    void Apply(platform::RectTransform& rect) override;
};

// Map footer: up to (-119, 340).
class MapFooter : public LayoutAdapter {
protected:
    void Apply(platform::RectTransform& rect) override;
};

}  // namespace meta
