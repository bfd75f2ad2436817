#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace pc {

template <typename Signature>
class FunctionRef;

// A callable passed down a call without owning it or allocating: a pointer to the
// callable and one to a function that calls it. It must not outlive the callable it was
// made from, so it is for parameters only, never for members.
template <typename Result, typename... Args>
class FunctionRef<Result(Args...)> {
 public:
  // For what can be called so, but not a FunctionRef itself (that one is copied).
  template <typename Callable, typename = std::enable_if_t<
                                   !std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> &&
                                   std::is_invocable_r_v<Result, Callable&, Args...>>>
  // NOLINTNEXTLINE(google-explicit-constructor): it stands in for the callable itself
  FunctionRef(Callable&& callable)
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* target, Args... args) -> Result {
          return (*static_cast<std::add_pointer_t<Callable>>(target))(std::forward<Args>(args)...);
        }) {}

  Result operator()(Args... args) const { return call_(callable_, std::forward<Args>(args)...); }

 private:
  void* callable_;
  Result (*call_)(void*, Args...);
};

}  // namespace pc
