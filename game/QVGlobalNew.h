// The game program's global allocation operators (QVGlobalNew.cpp) serve
// the engine's heaps. While a QVHostMemory lives, the thread's new takes C
// memory instead: the program holds one around its own calls into the host,
// whose buffers and caches belong to the host and outlive the heaps.
#pragma once

struct QVHostMemory {
    QVHostMemory();
    ~QVHostMemory();
    QVHostMemory(const QVHostMemory&) = delete;
    QVHostMemory& operator=(const QVHostMemory&) = delete;
};
