// Functor: the callable object behind every callback of the program (the
// framework callbacks, task callbacks, key handlers, menu continuations),
// and FunctorHolder, the one-slot owner of a heap Functor.
#pragma once

#include <exception>
#include <functional>
#include <utility>

template <class Arg>
class Functor {
 public:
  virtual ~Functor() = default;
  // A new heap copy of the same dynamic type.
  virtual Functor* Clone() const = 0;
  virtual void Call(Arg argument) = 0;
};

// A Functor that holds one plain function.
template <class Arg>
class FunctionFunctor final : public Functor<Arg> {
 public:
  using Function = void (*)(Arg);
  explicit FunctionFunctor(Function f) : function_(f) {}
  Functor<Arg>* Clone() const override { return new FunctionFunctor(function_); }
  void Call(Arg argument) override {
    if (function_) function_(argument);
  }
  Function function() const { return function_; }

 private:
  Function function_;
};

// A Functor that holds any callable (for callbacks that carry their own data).
template <class Arg>
class CallableFunctor final : public Functor<Arg> {
 public:
  explicit CallableFunctor(std::function<void(Arg)> f) : function_(std::move(f)) {}
  Functor<Arg>* Clone() const override { return new CallableFunctor(function_); }
  void Call(Arg argument) override {
    if (function_) function_(argument);
  }

 private:
  std::function<void(Arg)> function_;
};

template <class Arg>
class FunctorHolder {
 public:
  FunctorHolder() = default;
  ~FunctorHolder() {
    delete functor_;
    delete retired_;
  }
  FunctorHolder(const FunctorHolder& other) : functor_(other.functor_ ? other.functor_->Clone() : nullptr) {}
  // Deletes what is held and stores a clone of the other's functor; an
  // empty source empties this holder; assigning a holder to itself does nothing.
  FunctorHolder& operator=(const FunctorHolder& other) {
    if (this != &other) Replace(other.functor_ ? other.functor_->Clone() : nullptr);
    return *this;
  }
  // Binds a clone of `f`.
  void Bind(const Functor<Arg>& f) { Replace(f.Clone()); }
  void Bind(void (*f)(Arg)) { Bind(FunctionFunctor<Arg>(f)); }
  void BindCallable(std::function<void(Arg)> f) { Bind(CallableFunctor<Arg>(std::move(f))); }
  void Clear() { Replace(nullptr); }

  bool IsBound() const { return functor_ != nullptr; }
  Functor<Arg>* get() const { return functor_; }
  // Calls the functor when one is bound. A callback may rebind its own
  // holder: the functor it runs in stays alive until it returns.
  void operator()(Arg argument) {
    if (!functor_) return;
    struct CallGuard {
      FunctorHolder* holder;
      explicit CallGuard(FunctorHolder* h) : holder(h) { ++holder->calling_; }
      ~CallGuard() {
        if (--holder->calling_ == 0) {
          delete holder->retired_;
          holder->retired_ = nullptr;
        }
      }
    } guard(this);
    functor_->Call(argument);
  }

 private:
  void Replace(Functor<Arg>* next) {
    if (calling_ > 0 && functor_) {
      // Still running: keep it until the call returns (one generation is
      // enough, since only the running functor can be the caller).
      if (retired_ == nullptr) {
        retired_ = functor_;
      } else {
        delete functor_;
      }
    } else {
      delete functor_;
    }
    functor_ = next;
  }

  Functor<Arg>* functor_ = nullptr;
  Functor<Arg>* retired_ = nullptr;
  int calling_ = 0;
};

class Task;
class Framework;

using KeyEventFunctor = FunctionFunctor<int>;
using TaskCallbackFunctor = FunctionFunctor<Task*>;
using FrameworkCallbackFunctor = FunctionFunctor<Framework*>;
using ErrorCallbackFunctor = FunctionFunctor<const std::exception&>;

// The empty handler bound when key presses are to be ignored.
void DoNothing(int);
