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
  ~FunctorHolder() { delete functor_; }
  FunctorHolder(const FunctorHolder& other) : functor_(other.functor_ ? other.functor_->Clone() : nullptr) {}
  // Deletes what is held and stores a clone of the other's functor; an
  // empty source empties this holder; assigning a holder to itself does nothing.
  FunctorHolder& operator=(const FunctorHolder& other) {
    if (this != &other) {
      Functor<Arg>* copy = other.functor_ ? other.functor_->Clone() : nullptr;
      delete functor_;
      functor_ = copy;
    }
    return *this;
  }
  // Binds a clone of `f`.
  void Bind(const Functor<Arg>& f) {
    Functor<Arg>* copy = f.Clone();
    delete functor_;
    functor_ = copy;
  }
  void Bind(void (*f)(Arg)) { Bind(FunctionFunctor<Arg>(f)); }
  void BindCallable(std::function<void(Arg)> f) { Bind(CallableFunctor<Arg>(std::move(f))); }
  void Clear() {
    delete functor_;
    functor_ = nullptr;
  }

  bool IsBound() const { return functor_ != nullptr; }
  Functor<Arg>* get() const { return functor_; }
  // Calls the functor when one is bound.
  void operator()(Arg argument) const {
    if (functor_) functor_->Call(argument);
  }

 private:
  Functor<Arg>* functor_ = nullptr;
};

class Task;
class Framework;

using KeyEventFunctor = FunctionFunctor<int>;
using TaskCallbackFunctor = FunctionFunctor<Task*>;
using FrameworkCallbackFunctor = FunctionFunctor<Framework*>;
using ErrorCallbackFunctor = FunctionFunctor<const std::exception&>;

// The empty handler bound when key presses are to be ignored.
void DoNothing(int);
