#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/kkarr.h"

namespace brevano {

namespace {

// Hands out node-sized pieces of large blocks and keeps freed pieces for
// reuse. The blocks live as long as the process; a later list reuses what an
// earlier one gave back. Lists are built on more than one thread (the window
// and its build), hence the lock.
class node_pool {
public:
    void* take() {
        std::lock_guard<std::mutex> hold(lock_);
        if (free_) {
            piece* p = free_;
            free_ = p->next;
            return p;
        }
        if (next_ == end_) {
            // left uninitialised: every piece is built over before use
            blocks_.emplace_back(new piece[pieces_per_block]);
            next_ = blocks_.back().get();
            end_ = next_ + pieces_per_block;
        }
        return next_++;
    }

    void give(void* p) {
        std::lock_guard<std::mutex> hold(lock_);
        auto* freed = static_cast<piece*>(p);
        freed->next = free_;
        free_ = freed;
    }

private:
    union piece {
        piece* next;
        alignas(kkarrnode) unsigned char bytes[sizeof(kkarrnode)];
    };
    static constexpr std::size_t pieces_per_block = 4096;

    std::mutex lock_;
    piece* free_ = nullptr;
    piece* next_ = nullptr;
    piece* end_ = nullptr;
    std::vector<std::unique_ptr<piece[]>> blocks_;
};

// Never destroyed: arrays with static storage may free their nodes after
// every other static object is gone.
node_pool& pool() {
    static node_pool* shared = new node_pool;
    return *shared;
}

}  // namespace

// Only whole nodes are ever allocated: no class derives from kkarrnode.
void* kkarrnode::operator new(std::size_t) { return pool().take(); }

void kkarrnode::operator delete(void* p) noexcept {
    if (p) pool().give(p);
}

}  // namespace brevano
