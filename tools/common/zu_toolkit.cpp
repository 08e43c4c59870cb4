#include "zu_toolkit.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filememory.h"

namespace zu_tool {

void starthost()
{
    host::resetAll();
    host::Config config;
    config.virtualClock = true;
    config.driverHeapFromArena = false;
    config.quiet = true;
    host::setConfig(config);
    zu_driver_reset();
}

bool writereplacing(const std::filesystem::path& path, const std::string& bytes)
{
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

std::string memoryfile(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), size_t(size));
}

void writememoryfile(const char* name, const std::string& bytes)
{
    zu_filememory_directcreate(name);
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_WRITE);
    if (handle < 0) return;
    zu_file_write(handle, bytes.data(), int32_t(bytes.size()));
    zu_file_close(handle);
}

bool readwhole(const std::filesystem::path& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

std::string bytesource(const char* comment, const char* header, const char* array, const char* sizename,
                       const uint8_t* data, size_t size)
{
    std::string s = std::string("// ") + comment + " Do not edit.\n#include \"" + header + "\"\n\n" +
                    "alignas(16) const uint8_t " + array + "[" + std::to_string(size) + "] = {\n";
    char hex[8];
    for (size_t i = 0; i < size; i++) {
        std::snprintf(hex, sizeof hex, "%u,", unsigned(data[i]));
        s += hex;
        if (i % 24 == 23) s += '\n';
    }
    s += std::string("\n};\nconst int32_t ") + sizename + " = " + std::to_string(size) + ";\n";
    return s;
}

}  // namespace zu_tool
