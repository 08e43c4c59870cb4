# Unity builds: the sources of a target are compiled a batch at a time, each
# batch as one translation unit (CMake's UNITY_BUILD), so that the headers,
# the precompiled header, the inline functions and templates every file uses
# and the compiler's start-up are paid once per batch instead of once per
# file. Built this way: the floors' libraries (the host layer, the engine's
# floors, the framework's and the game's parts), each with the batch size its
# floor has in cmake/ZuFloors.cmake (zu_unity_floor below), and the test
# binaries, their common library and the fuzz regressions' shared harness,
# ZU_UNITY_BATCH_SIZE files a unit (zu_unity below, called where each target
# is made).
# -DZU_UNITY=OFF compiles every file on its own again.
#
# The engine's, the framework's and the game's floors are unity builds while
# ZU_UNITY_ENGINE is on too; the release preset turns it off: the benchmarks
# time the engine's code as compiled file by file, whose code must not change
# with what shares its unit. Their files keep their file-local names apart
# (named after the module and file: kFieldSource, field_row), so that any two
# files of a floor can share a unit. The benchmarks too are compiled file by
# file (bench/CMakeLists.txt): each is one file with the loops it times, and
# the helpers they share are compiled once.
option(ZU_UNITY "Compile the floors, the tests and the fuzz regressions as unity builds" ON)
option(ZU_UNITY_ENGINE "Compile the engine's and the framework's floors as unity builds too (with ZU_UNITY)" ON)
set(ZU_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity unit of the tests and fuzz regressions (0: one unit per target)")

# The files that cannot share a unit (paths from the source root): each is
# compiled on its own (SKIP_UNITY_BUILD_INCLUSION) in every target that has
# it. A file belongs here when it clashes with another file of its target in
# one unit (a file-local name both define, which would be redefined or, worse,
# overloaded so that a call finds the other file's), when it is compiled with
# an instruction set of its own, when it must stay its own unit, or when it
# is hot code whose optimisation must not change. Of two files that clash
# only one is listed; the others of the target can all share one unit, so any
# batch size builds. A new clash shows as a compile error ("redefinition of",
# "ambiguous") or a file-local name of the same word in two files of a
# target: give the name one of its own (the floors name theirs after the
# module and file), or list the newer file here.
set(ZU_UNITY_ALONE
  # The span fillers' AVX2 and AVX-512 builds: they instantiate the fused
  # road's templates under their own target attributes, which a unit shared
  # with the baseline fillers would mix up (hot code, render3d floor).
  engine/render3d/zu_render_softavx2.cpp
  engine/render3d/zu_render_softavx512.cpp
  # Their baseline build, compiled with options of its own (at -O0 under the
  # sanitizers, engine/CMakeLists.txt), which a unit would not carry.
  engine/render3d/zu_render_softtex.cpp

  # Compiled for AVX2 by a pragma that must not reach the other sources of a
  # unit (the graphics processor's eight-pixel rows).
  platform/host/host_gpu_avx2.cpp

  # The host layer's hot code, which the benchmarks time (the graphics
  # processor, the disc's reads, the frame sink, the voices and their
  # decoder): compiled as it always was. With them out, the byte helpers
  # get16/put16 of host_wav.cpp and valid() of host_remote.cpp meet no
  # namesake in the unit.
  platform/host/host_gpu.cpp
  platform/host/host_gpu_list.cpp
  platform/host/host_gpu_raster.cpp
  platform/host/host_disc.cpp
  platform/host/host_video.cpp
  platform/host/host_voice.cpp
  platform/host/host_adpcm.cpp

  # Test helpers of the same name in two tests of one folder.
  tests/draw2d/test_bitmap_filter.cpp       # pattern
  tests/draw2d/test_bitmappack.cpp          # pattern, consolesaid
  tests/draw2d/test_bpk.cpp                 # pattern, consolesaid
  tests/draw2d/test_screen_draw.cpp         # D
  tests/draw2d/test_screen_mode.cpp         # pattern
  tests/files/test_field_fiel.cpp           # cat, chunk, le32, put32
  tests/files/test_filechunck.cpp           # cat, chunk, get32, put32
  tests/foundation/test_array.cpp           # F, g_calls
  tests/foundation/test_fifo.cpp            # ondelete, s_deleted
  tests/foundation/test_lowmem.cpp          # alloc, dealloc, resize, block_of, hex, kFile
  tests/foundation/test_lowmem_paths.cpp    # block_of, hex, kFile
  tests/foundation/test_str_numbers.cpp     # rep
  tests/foundation/test_stringarray.cpp     # ondelete, g_deleted, textbytes
  tests/foundation/test_treenode.cpp        # ondelete, s_deleted
  tests/foundation/test_virtualmem.cpp      # ondelete, s_deleted
  tests/platform/test_disc.cpp              # cleared, g_cleared, errorScreen
  tests/platform/test_dsp.cpp               # pattern
  tests/render3d/test_eng3d_install.cpp     # logged
  tests/render3d/test_material.cpp          # bitmapchunk, loadchunk, savechunk
  tests/render3d/test_render_immediate.cpp  # logged
  tests/script/test_compiler_expr.cpp       # joined
  tests/script/test_compiler_flow.cpp       # joined, Row
  tests/script/test_compiler_line.cpp       # kDeclarations
  tests/script/test_compiler_run.cpp        # joined
  tests/script/test_compiler_samples.cpp    # joined
  tests/script/test_compiler_whole.cpp      # joined
  tests/script/test_kos_list.cpp            # Stop, s_stops
  tests/script/test_kostools.cpp            # disc, s_stops
  tests/winbox/test_texteditor.cpp          # Line, picture, texts
  tests/winbox/test_winbox_boxes.cpp        # kBorder, kTitle
  tests/winbox/test_winbox_color.cpp        # kOx, kOy
  tests/winbox/test_winbox_consol.cpp       # kOx, kOy
  tests/winbox/test_winbox_input.cpp        # (with test_winbox_modify.cpp)
  tests/winbox/test_winbox_printfont.cpp    # kX, kY
)

# Turns on unity builds for the targets (when ZU_UNITY is on), ZU_UNITY_BATCH_SIZE
# files a unit, and keeps the files of ZU_UNITY_ALONE out of their units.
function(zu_unity)
  zu_unity_batch(${ZU_UNITY_BATCH_SIZE} ${ARGN})
endfunction()

# The same with batch files a unit.
function(zu_unity_batch batch)
  if(NOT ZU_UNITY)
    return()
  endif()
  set(alone)
  foreach(file IN LISTS ZU_UNITY_ALONE)
    list(APPEND alone ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${batch})
    # Set in the target's own folder, so that it also reaches the files the
    # target gets from the interface libraries it links.
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    # GCC does not warn about a class that derives from a file-local one (a
    # test fixture in an anonymous namespace) in the main file; in a unit
    # each file is an included one.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endforeach()
endfunction()

# A floor's library (platform/host, engine/CMakeLists.txt) is a unity build
# when its floor has a batch size (ZU_UNITY_BATCH_<floor> of ZuFloors.cmake);
# a floor above the host only while ZU_UNITY_ENGINE is on.
function(zu_unity_floor floor target)
  if(NOT floor STREQUAL "host" AND NOT ZU_UNITY_ENGINE)
    return()
  endif()
  if(ZU_UNITY_BATCH_${floor} GREATER 0)
    zu_unity_batch(${ZU_UNITY_BATCH_${floor}} ${target})
  endif()
endfunction()
