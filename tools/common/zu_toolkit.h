// What the build-time authoring tools share: a headless host, whole files
// read and written by replacement, memory files written and read back and
// byte arrays written as C++ source.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zu_tool {

// Starts the host headless on the C heap with the virtual clock, quiet,
// touching no disc root, and resets the driver.
void starthost();
// Writes the bytes beside the final name, then renames them into place:
// false (and the old file untouched) on any failure.
bool writereplacing(const std::filesystem::path& path, const std::string& bytes);
// The bytes of a memory file (empty when it does not exist).
std::string memoryfile(const char* name);
// Makes the memory file anew holding the bytes.
void writememoryfile(const char* name, const std::string& bytes);
// The whole file into text: false when it cannot be opened.
bool readwhole(const std::filesystem::path& path, std::string* text);
// A C++ source defining `alignas(16) const uint8_t array[size]` and
// `const int32_t sizename`, headed by the comment and the include.
std::string bytesource(const char* comment, const char* header, const char* array, const char* sizename,
                       const uint8_t* data, size_t size);

}  // namespace zu_tool
