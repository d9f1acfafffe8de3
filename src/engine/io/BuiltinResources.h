#pragma once
// Files of resources/ compiled into the binary (see cmake/EmbedResources.cmake).
#include <cstddef>

namespace engine {

struct BuiltinResource {
    const char* fileName;  // with extension, e.g. "stage_data.csv"
    const char* data;
    size_t size;
};

// Ends with an entry whose fileName is null.
extern const BuiltinResource kBuiltinResources[];

}  // namespace engine
