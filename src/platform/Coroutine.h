#pragma once
// The coroutine library under one name: the browser build's libc++ still keeps it in
// std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace platform {
namespace coro = std::experimental;
}
#endif
