#pragma once
// The home scene's controller; the shared scene start-up is all it needs.
#include "meta/BaseController.h"

namespace meta {

class HomeController : public BaseController {};

}  // namespace meta
