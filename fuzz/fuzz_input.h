#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/kkval.h"

namespace brevano {

// The fuzzer's bytes as a string value (NUL bytes included).
inline kkval fuzz_value(const std::uint8_t* data, std::size_t size) {
    kkval v("");
    v.bytes().append(reinterpret_cast<const char*>(data), static_cast<int>(size));
    return v;
}

// A path in the temp folder, one per process and name, reused for every input.
inline std::string fuzz_temp_path(const char* name) {
    static const std::string base = [] {
        std::random_device seed;
        return (std::filesystem::temp_directory_path() / ("brevano_fuzz_" + std::to_string(seed()))).string();
    }();
    return base + "_" + name;
}

// Writes the fuzzer's bytes to the process's temp file of that name.
inline kkval fuzz_file(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_temp_path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return kkval(path.c_str());
}

}  // namespace brevano
