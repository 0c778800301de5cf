#include "files/file_tree_store.h"

#include "files/file_tree.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace brevano {

namespace {

// Blocks grow with the store, so that a small tree stays small and a large
// one needs few blocks, up to a size past which doubling only wastes.
constexpr std::size_t first_nodes = 32;
constexpr std::size_t most_nodes = 8192;
constexpr std::size_t first_text = 1024;
constexpr std::size_t most_text = 256 * 1024;

std::size_t grown(std::size_t held, std::size_t first, std::size_t most) {
    return std::clamp(held, first, most);
}

}  // namespace

kkfile_node* file_tree_store::make_node() {
    if (node_blocks_.empty() || node_blocks_.back().used == node_blocks_.back().capacity)
        add_node_block(grown(nodes_held_, first_nodes, most_nodes));
    node_block& b = node_blocks_.back();
    auto* n = new (b.nodes + b.used) kkfile_node;
    ++b.used;
    n->stored_ = true;
    return n;
}

const char* file_tree_store::keep(std::string_view text) {
    const std::size_t size = text.size() + 1;
    if (size > text_left_) add_text_block(std::max(size, grown(text_held_, first_text, most_text)));
    char* kept = text_next_;
    if (!text.empty()) std::memcpy(kept, text.data(), text.size());
    kept[text.size()] = '\0';
    text_next_ += size;
    text_left_ -= size;
    return kept;
}

void file_tree_store::reserve(std::size_t nodes, std::size_t text_bytes) {
    if (nodes > 0 && (node_blocks_.empty() ||
                      node_blocks_.back().capacity - node_blocks_.back().used < nodes))
        add_node_block(nodes);
    if (text_bytes > text_left_) add_text_block(text_bytes);
}

void file_tree_store::take(file_tree_store& other) {
    if (&other == this) return;
    // the other's blocks go in just before this store's last ones, which it
    // goes on filling; in front they would cost a move of every block held
    // for each take, and a walk takes once per folder
    const auto node_place = node_blocks_.empty() ? node_blocks_.end() : node_blocks_.end() - 1;
    node_blocks_.insert(node_place, other.node_blocks_.begin(), other.node_blocks_.end());
    const auto text_place = text_blocks_.empty() ? text_blocks_.end() : text_blocks_.end() - 1;
    text_blocks_.insert(text_place, std::make_move_iterator(other.text_blocks_.begin()),
                        std::make_move_iterator(other.text_blocks_.end()));
    nodes_held_ += other.nodes_held_;
    text_held_ += other.text_held_;
    other.node_blocks_.clear();
    other.text_blocks_.clear();
    other.text_next_ = nullptr;
    other.text_left_ = 0;
    other.nodes_held_ = 0;
    other.text_held_ = 0;
}

void file_tree_store::clear() {
    for (node_block& b : node_blocks_) {
        for (std::size_t i = 0; i < b.used; ++i) b.nodes[i].~kkfile_node();
        ::operator delete(b.nodes);
    }
    node_blocks_.clear();
    text_blocks_.clear();
    text_next_ = nullptr;
    text_left_ = 0;
    nodes_held_ = 0;
    text_held_ = 0;
}

void file_tree_store::add_node_block(std::size_t capacity) {
    node_blocks_.reserve(node_blocks_.size() + 1);
    auto* nodes = static_cast<kkfile_node*>(::operator new(capacity * sizeof(kkfile_node)));
    node_blocks_.push_back({nodes, 0, capacity});
    nodes_held_ += capacity;
}

void file_tree_store::add_text_block(std::size_t size) {
    std::unique_ptr<char[]> block(new char[size]);  // filled as it is used
    text_blocks_.push_back(std::move(block));
    text_next_ = text_blocks_.back().get();
    text_left_ = size;
    text_held_ += size;
}

}  // namespace brevano
