#pragma once
// A pointer that knows when its object is gone. Destroyed objects and components
// compare equal to null through a Ref, so a component can keep a reference to
// something that may be destroyed (a spawned trailer, a clone) and test it safely.
#include <memory>

namespace platform {

struct LifeToken {
    bool alive = true;
};

// Objects that can be referenced weakly carry one of these.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) : token_() {}
    Trackable& operator=(const Trackable&) { return *this; }
    ~Trackable() {
        if (token_) token_->alive = false;
    }
    const std::shared_ptr<LifeToken>& Token() const {
        if (!token_) token_ = std::make_shared<LifeToken>();
        return token_;
    }

protected:
    void MarkDead() {
        if (token_) token_->alive = false;
    }

private:
    mutable std::shared_ptr<LifeToken> token_;
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    void Reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? p->Token() : nullptr;
    }
    T* get() const { return ptr_ && token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

} // namespace platform
