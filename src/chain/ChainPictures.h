#pragma once
// The pictures of the chain: the marbles with their symbols, ice and dials, painted in code
// (MarblePictures.cpp) for their shading and roll. The path's track, hole, cart and wheel
// are artists' files (content/art/track/, content/art/hole/).
#include "platform/Pictures.h"

namespace chain {

// Add this folder's painters to the picture library; the second call adds nothing.
void RegisterMarblePictures();
inline void RegisterPictures() { RegisterMarblePictures(); }

// Where things lie across the track pictures ("track", "track_bed", "track_rail",
// "track_dot"; the files in content/art/track/ are drawn to match), as shares of half the
// picture's height from its middle line: the groove is inside `groove`, each rail between
// `groove` and `rail`. "track_rail" is one rail whose
// metal fills `railFill` of its half height, so it draws (rail - groove) / railFill of a
// track's half width tall to match.
struct TrackLayout {
    static constexpr float groove = 0.44f, rail = 0.70f, railFill = 0.8f;
};

}  // namespace chain
