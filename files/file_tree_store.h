#pragma once

// The memory of a kkfile_tree: its nodes in arrays and its names one after
// another in large blocks, all freed at once with the tree. A listing of a
// million files so costs a few hundred allocations instead of three million,
// and freeing it is a sweep over the arrays instead of a walk.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace brevano {

class kkfile_node;

class file_tree_store {
public:
    file_tree_store() = default;
    file_tree_store(const file_tree_store&) = delete;
    file_tree_store& operator=(const file_tree_store&) = delete;
    ~file_tree_store() { clear(); }

    // A new node in its initial state; it stays in the store until clear,
    // whatever becomes of its links.
    kkfile_node* make_node();
    // A NUL-terminated copy of text, kept until clear.
    const char* keep(std::string_view text);
    // Room for this many more nodes and text bytes (NULs included) in one
    // piece each, for a caller that knows what it is about to add.
    void reserve(std::size_t nodes, std::size_t text_bytes);
    // Everything other holds becomes this store's; other is left empty.
    void take(file_tree_store& other);
    // Destroys every node made and frees all memory.
    void clear();

private:
    struct node_block {
        kkfile_node* nodes;
        std::size_t used;
        std::size_t capacity;
    };
    void add_node_block(std::size_t capacity);
    void add_text_block(std::size_t size);

    std::vector<node_block> node_blocks_;
    std::vector<std::unique_ptr<char[]>> text_blocks_;
    char* text_next_ = nullptr;  // the free end of the last text block
    std::size_t text_left_ = 0;
    std::size_t nodes_held_ = 0;  // sizes the next blocks as the store grows
    std::size_t text_held_ = 0;
};

}  // namespace brevano
