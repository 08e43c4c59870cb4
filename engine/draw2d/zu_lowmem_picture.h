// The heap manager's picture (zu_lowmem.h), drawn by the screen's floor from
// the heap manager's heaps: a title band ("Memory heap graph", printed with
// the window toolkit's font 2 in its theme colour 4 through the toolkit's
// import table, zu_toolkitimports.h; no title without the toolkit) and under
// it the bottom 256 rows of the screen, one column per equal share of all
// heaps' bytes, as high as the share's bytes that are not the fill byte
// (green for the first heap and every second one after it, dark red for the
// others). Nothing before zu_lowmem_init. The picture reads every byte of
// every heap.
#pragma once

void zu_lowmem_drawheap();
