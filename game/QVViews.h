// The main job's two 3D views, drawn into the 2D screen before each frame is
// presented: one through the hardware back end (the game's default road) and
// one through the software rasteriser, side by side over the test picture.
#pragma once
#include <cstdint>

// Makes the views' materials (a stand-in world of four checker textures and a
// glyph sheet from toolkit font 1) and the material font printed in both
// views. Needs the screen mode and the toolkit installed.
void qv_views_install();

// Draws both views of this frame into the screen: the hardware view is
// rendered into the graphics processor's frame buffer and read back into its
// box, the software view is rasterised straight into the screen in its own.
void qv_views_draw(int32_t frame);

// Frees what qv_views_install made (the renderer is left uninstalled).
void qv_views_uninstall();
