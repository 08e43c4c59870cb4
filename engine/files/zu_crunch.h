// Compression: the lossless methods 0 to 6, the bitmap module's picture
// codecs (methods 7 to 9) and the engine's lossy 8x8 block codec (methods 10
// and 11) for RGB565 pictures and video frames.
//
// Packed data carries no description of itself: whoever stores packed bytes
// stores the method number and the unpacked size beside them, and sizes every
// buffer that receives packed data with zu_crunch_getsize.
//
// Decoders never trust their input. Besides the unpacked size they take the
// number of packed bytes available at *source (the packed size) and, for the
// LZ methods, the number of history bytes that lie just before *destination.
// Every read stays inside the packed bytes, every write inside the n bytes of
// output, LZ distances never reach before the history, Huffman child numbers
// stay inside the tree. A damaged stream makes the decoder answer -1, print
// one console line and leave both pointers where they were (the output buffer
// may hold partial data). A good stream answers 0 and advances *source by the
// bytes consumed and *destination by the bytes produced.
//
// Packers write at most zu_crunch_getsize(n) bytes. A Huffman packer whose
// codes would not fit that bound refuses the input (answers -1 and leaves
// *size alone); method 6 then skips that trial.
//
// The Huffman methods write and read through a bit stream that is started
// and stopped within one call; no two Huffman packs or unpacks may run at the
// same time.
//
// In memory, Huffman node references are node numbers (int32, -1 for none):
// the record keeps every field 32 bits wide on any host.
#pragma once
#include <cstdint>

// One node of a Huffman tree (packer and decoding state).
struct zu_tcrunchnode {
    int32_t value;       // byte value of a leaf, -1 for an internal node
    int32_t weight;      // signed count
    int32_t codelength;  // packer only: branches from the root
    uint32_t codebits;   // packer only: first 32 branches, the root's branch in bit 0
    int32_t child0;      // node number of child 0 (-1 none)
    int32_t child1;      // node number of child 1 (-1 none)
    int32_t parent;      // node number of the parent (-1 none)
    int32_t prev;        // neighbours in the construction list (-1 none)
    int32_t next;
};

constexpr int32_t ZU_CRUNCH_NODES = 512;

// Huffman decoding state, kept by callers that unpack many buffers.
struct zu_tcrunchunpack4 {
    int32_t nodecount;  // 256 when made
    zu_tcrunchnode nodes[ZU_CRUNCH_NODES];
};

// Size of a buffer that receives n bytes packed with any method: 2n + 65536.
int32_t zu_crunch_getsize(int32_t n);

// Front end. Packs *size bytes with method 0 to 6; *size receives the packed
// size. history applies to methods 3, 5 and 6 (see above). Answers 0, or -1
// for a method outside 0 to 6 or a refused input (nothing written to *size).
int32_t zu_crunch_pack(const void* source, void* reserved, void* destination, int32_t history, int32_t* size, int32_t method);
// Unpacks n bytes of method 0 to 6 data from at most packedsize bytes.
int32_t zu_crunch_unpack(const uint8_t** source, uint8_t** destination, int32_t n, int32_t method, int32_t packedsize,
                         int32_t history = 0);

// Per-method packers: the packed size in *size; nothing happens for *size < 1.
int32_t zu_crunch_pack1(const void* source, void* destination, int32_t* size);
int32_t zu_crunch_pack2(const void* source, void* destination, int32_t* size);
int32_t zu_crunch_pack3(const void* source, void* destination, int32_t history, int32_t* size);
int32_t zu_crunch_pack4(const void* source, void* destination, int32_t* size);
int32_t zu_crunch_pack5(const void* source, void* destination, int32_t history, int32_t* size);
int32_t zu_crunch_pack6(const void* source, void* destination, int32_t history, int32_t* size);

// Test control: the Huffman decoders walk the tree bit by bit instead of
// through their symbol tables (the same results); off after the module's reset.
void zu_crunch_plainhuffman_for_test(int32_t on);
// Test control: the LZ packer searches for matches in every input, also in a
// short one whose pairs of bytes all differ, which it otherwise writes as
// literals at once (the same tokens); off after the module's reset.
void zu_crunch_plainliterals_for_test(int32_t on);
// Test control: how many Huffman streams were decoded through the symbol
// tables since the module's reset (the others walked the tree).
int32_t zu_crunch_tablestreams_for_test();

// Per-method decoders (2, 4, 5 and 6 make their own decoding state).
int32_t zu_crunch_unpack1(const uint8_t** source, uint8_t** destination, int32_t n, int32_t packedsize);
int32_t zu_crunch_unpack2(const uint8_t** source, uint8_t** destination, int32_t n, int32_t packedsize);
int32_t zu_crunch_unpack3(const uint8_t** source, uint8_t** destination, int32_t n, int32_t packedsize, int32_t history = 0);
int32_t zu_crunch_unpack4(const uint8_t** source, uint8_t** destination, int32_t n, int32_t packedsize);
int32_t zu_crunch_unpack5(const uint8_t** source, uint8_t** destination, int32_t n, int32_t packedsize, int32_t history = 0);
int32_t zu_crunch_unpack6(const uint8_t** source, uint8_t** destination, int32_t n, int32_t packedsize, int32_t history = 0);

// Decoders with a caller-kept state. The temporary buffer of method 2 is not
// needed (the older frequency form is decoded as it comes, holding nothing
// but the output); callers may pass one or null.
int32_t zu_crunch_fastunpack2(zu_tcrunchunpack4* state, uint8_t* temporary, const uint8_t** source, uint8_t** destination,
                              int32_t n, int32_t packedsize);
int32_t zu_crunch_fastunpack4(zu_tcrunchunpack4* state, const uint8_t** source, uint8_t** destination, int32_t n,
                              int32_t packedsize);
int32_t zu_crunch_fastunpack5(zu_tcrunchunpack4* state, const uint8_t** source, uint8_t** destination, int32_t n,
                              int32_t packedsize, int32_t history = 0);
int32_t zu_crunch_fastunpack6(zu_tcrunchunpack4* state, const uint8_t** source, uint8_t** destination, int32_t n,
                              int32_t packedsize, int32_t history = 0);
// Inner steps: the frequency-form readers of methods 4 and 5 (no marker) and
// the fused tree-form reader of method 2 (source at the 0xFF marker, after the
// 4-byte token count).
int32_t zu_crunch_fastunpack4v1(zu_tcrunchunpack4* state, const uint8_t** source, uint8_t** destination, int32_t n,
                                int32_t packedsize);
int32_t zu_crunch_fastunpack5v1(zu_tcrunchunpack4* state, const uint8_t** source, uint8_t** destination, int32_t n,
                                int32_t packedsize, int32_t history = 0);
int32_t zu_crunch_fastunpack2v2(zu_tcrunchunpack4* state, const uint8_t** source, uint8_t** destination, int32_t n,
                                int32_t packedsize);

zu_tcrunchunpack4* zu_crunch_startunpack4();
void zu_crunch_endunpack4(zu_tcrunchunpack4* state);

// Builds the tree over the weights of nodes 0 to 255, numbering new nodes from
// state->nodecount; answers the root's node number.
int32_t zu_crunch_pack4_buildtree(zu_tcrunchunpack4* state);

// --- the lossy block codec (RGB565 pictures) ---

// Packs current against previous (same size) with the error threshold t.
// Nothing happens when *size <= 0; otherwise *size receives the stream size.
// The destination holds zu_crunch_getsize(2wh) bytes. Answers 0, or -1 (size
// untouched) for bad arguments or when the packer's working bitmaps (made with
// the bitmap module) could not be allocated.
int32_t zu_crunch_pack10(const uint16_t* current, const uint16_t* previous, void* destination, int32_t w, int32_t h,
                         int32_t* size, int32_t t);
int32_t zu_crunch_pack11(const uint16_t* current, const uint16_t* previous, void* destination, int32_t w, int32_t h,
                         int32_t* size, int32_t t);
// n is the packed size. *destination advances by 2wh bytes, *source by the
// bytes read. Answers 0, or -1 for a damaged stream.
int32_t zu_crunch_unpack10(const uint8_t** source, const uint16_t* previous, uint16_t** destination, int32_t w, int32_t h,
                           int32_t n);
int32_t zu_crunch_unpack11(const uint8_t** source, const uint16_t* previous, uint16_t** destination, int32_t w, int32_t h,
                           int32_t n);
// temporary must hold 4wh + 65536 bytes (null: allocated for the call).
int32_t zu_crunch_fastunpack11(zu_tcrunchunpack4* state, void* temporary, const uint8_t** source, const uint16_t* previous,
                               uint16_t** destination, int32_t w, int32_t h, int32_t n);

// Error between two 8x8 blocks of 24-bit pixels (64 x R, G, B bytes);
// 0x7FFFFFFF when they differ too much at threshold t.
int32_t zu_crunch_packgetblock10error(const uint8_t* a, const uint8_t* b, int32_t t);

// --- methods 7 to 9: the bitmap module's picture codecs ---
// Method 7, 8 or 9 data is a 16-bit picture packed as the bitmap module's
// packing kind 7 (zutc blocks), 8 (DCT blocks) or 9 (vector quantisation),
// exactly as a bitmap of that kind holds it; the caller records its size.
// Packers: nothing happens when *size <= 0; otherwise the picture is packed
// into the destination, which holds zu_crunch_getsize(2wh) bytes, and *size
// receives the packed size. Answer 0, or -1 (size untouched) for bad
// arguments, a packed picture larger than the destination or no coder.
int32_t zu_crunch_pack7(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size);
int32_t zu_crunch_pack8(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size);
int32_t zu_crunch_pack9(const uint16_t* picture, void* destination, int32_t w, int32_t h, int32_t* size);
// Decoders: n is the packed size; nothing happens when n <= 0. *source
// advances by n and *destination by w x h words. Answer 0, or -1 (pointers
// left alone, with a console line) for damaged data or no coder.
int32_t zu_crunch_unpack7(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n);
int32_t zu_crunch_unpack8(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n);
int32_t zu_crunch_unpack9(const uint8_t** source, uint16_t** destination, int32_t w, int32_t h, int32_t n);

// The bitmap module, which lies above this one, hands down the bitmaps the
// block packer works with and the picture coders of methods 7 to 9
// (zu_bitmapimports.h); without them the block packers and methods 7 to 9
// answer -1.

// The module keeps no state but that registration; the reset exists for the
// test fixture.
void zu_crunch_reset();
