# The engine's floors, bottom to top, and the folders of each (relative to the
# source root). This table is the one source of truth: the build makes one
# library per floor from it (engine/CMakeLists.txt), the include check of the
# test run reads it (cmake/ZuCheckFloors.cmake), and the module table's floor
# numbers are generated from it (zu_floors.h).
#
# A floor links only the floors below it and sees only their headers, so an
# include of a higher floor's header does not compile. A folder belongs to one
# floor; a subfolder is its own folder (engine/files/sys is not engine/files).
#
# The script floor holds the script machine and its tool chain (engine/script)
# and, in engine/script/bindings, the script twins of the ground and files
# modules (zu_<module>_twins.cpp/.h), which cannot see the binder from their
# own floors.
#
# The scenes stand on two floors around the renderer: the scene records (the
# scene, object, face, corner, key and octree layouts with their plain
# accessors, and the render batch sets), which the renderer's face submission,
# the shadows and the back end read, lie below it; the scene modules (load,
# save, display, edit, worlds, skins, models, paths, physics, ground), which
# call the renderer, lie above it.
#
# The framework stands on five floors, by kind: its services (fwbase: the
# allocation, colours, key-file data, dates, debug text, disc and media names,
# localisation, the utilities, input, timers, sounds, sprites, fonts, and the
# context through which they read the application and the mini game), the
# start-up screens (fwscreens: launch, loading, movie player, system errors),
# the widgets (fwwidgets: the widgets, their animator and controller, the two
# factories, screens and the screen manager, the cursor), the level and its 3D
# (fwlevel: camera and camera paths, entities and their animation loader,
# shadows, effects) and the application on top (framework: WGApp, WGMiniGame
# and WGFramework, the framework's row of the module table).
set(ZU_FLOORS host ground files script draw2d input winbox scenerecords render3d scenes media world tools backend
    fwbase fwscreens fwwidgets fwlevel framework game)

set(ZU_FLOOR_host platform/host)
set(ZU_FLOOR_ground engine/foundation engine/files/sys engine/platform/port)
set(ZU_FLOOR_files engine/files)
set(ZU_FLOOR_script engine/script engine/script/bindings)
set(ZU_FLOOR_draw2d engine/draw2d)
set(ZU_FLOOR_input engine/platform/input)
set(ZU_FLOOR_winbox engine/winbox)
set(ZU_FLOOR_scenerecords engine/scene3d/records)
set(ZU_FLOOR_render3d engine/render3d)
set(ZU_FLOOR_scenes engine/scene3d)
set(ZU_FLOOR_media engine/media)
set(ZU_FLOOR_world engine/world)
set(ZU_FLOOR_tools engine/tools)
set(ZU_FLOOR_backend engine/platform/backend)
set(ZU_FLOOR_fwbase framework/base)
set(ZU_FLOOR_fwscreens framework/screens)
set(ZU_FLOOR_fwwidgets framework/widgets)
set(ZU_FLOOR_fwlevel framework/level)
set(ZU_FLOOR_framework framework/app)
set(ZU_FLOOR_game game game/menus)

# Each floor's unity batch (cmake/ZuUnity.cmake): how many of its files are
# compiled as one unit, ZU_UNITY_BATCH_<floor>, in the order of their paths;
# 0 or none compiles the floor file by file. A floor's files keep their
# file-local names apart (each named after its module and file: kFieldSource,
# field_row), so that any of them can share a unit. A floor of many light
# files is one unit (ground, winbox, render3d beside its span fillers, the
# framework's services); a floor whose files are heavy (the 2D screen's and
# the bitmaps' drawing templates, the scenes, the worlds) is cut into a few
# units of similar weight, which spread over the build's jobs and keep an
# edit's rebuild short, at little cost: the headers and the binder's
# templates are paid once per unit either way.
set(ZU_UNITY_BATCH_host 16)
set(ZU_UNITY_BATCH_ground 40)
set(ZU_UNITY_BATCH_files 12)
set(ZU_UNITY_BATCH_script 26)
set(ZU_UNITY_BATCH_draw2d 8)
set(ZU_UNITY_BATCH_input 8)
set(ZU_UNITY_BATCH_winbox 25)
set(ZU_UNITY_BATCH_scenerecords 8)
set(ZU_UNITY_BATCH_render3d 28)
set(ZU_UNITY_BATCH_scenes 20)
set(ZU_UNITY_BATCH_media 11)
set(ZU_UNITY_BATCH_world 16)
set(ZU_UNITY_BATCH_tools 8)
set(ZU_UNITY_BATCH_backend 10)
set(ZU_UNITY_BATCH_fwbase 20)
set(ZU_UNITY_BATCH_fwscreens 8)
set(ZU_UNITY_BATCH_fwwidgets 9)
set(ZU_UNITY_BATCH_fwlevel 8)
set(ZU_UNITY_BATCH_framework 8)
set(ZU_UNITY_BATCH_game 12)

# The host layer is reached only through the driver port: of the floors above
# the host, only these places include a host header (an include "host/..." or
# any header the host floor holds). A folder is that folder alone (as above);
# a file is a program's entry point. The tools' and programs' sources
# (tools/, programs/) are programs and lie outside the floors.
set(ZU_HOST_REACHERS engine/platform/port engine/platform/backend game/QVMain.cpp)
