// The engine showcase's two 3D views, drawn into the 2D screen before each frame is
// presented: one through the hardware back end (the game's default road),
// playing the forge's animated scene, and one through the software
// rasteriser, walking through the forge's world, side by side over the test
// picture.
#pragma once
#include <cstdint>
#include <vector>

#include "WGAlloc.h"

class zu_scn3d;
struct zu_tbase;
struct zu_tfont;
struct zu_tmodel;
struct zu_tpath;
struct zu_tskin;
struct zu_tworld3d;

class QVViews : public WGAlloc {
public:
    // The frames of the showcase's run: the software view's walk from room A
    // into room B takes them all (frame 0 in room A, this count - 1 in room
    // B; later frames stay at the end).
    static constexpr int32_t kWalkFrames = 48;

    QVViews();

    // Makes the views' materials (a world of four checker textures and a glyph
    // sheet from toolkit font 1) and the material font printed in both views,
    // and loads the animated scene "scenes/anim.scn", the world
    // "scenes/forgeworld.wld" and, with the world, the camera's path
    // "paths/walk.pt3d" from the disc (the hardware view goes without the
    // scene when it is missing; the software view draws immediate-mode shapes
    // without the world, and walks in a straight line without the path).
    // Needs the screen mode and the toolkit installed.
    void Install();

    // Draws both views of this frame into the screen: the hardware view is
    // rendered into the graphics processor's frame buffer (the scene installed
    // on the driver, played at the frame's counter, frame x 0x4000, lit and
    // displayed, then uninstalled) and read back into its box, the software
    // view is rasterised straight into the screen in its own (the world
    // installed, its camera placed on the walk at this frame, the path
    // sampled, drawn through its portals, then uninstalled).
    void Draw(int32_t frame);

    // The sector of the world that holds the software view's camera since the
    // last frame drawn (0 room A, 1 room B, -1 outside both); -1 without the
    // world.
    int32_t GetWorldSector() const;

    // Frees what Install made, the scene and the world among it (the renderer
    // is left uninstalled).
    void Uninstall();

private:
    // The fog layer (one layer of alpha 70 at the given depth) and the font
    // line over a view.
    void Overlay(const char* road, int32_t fogDepth);
    // The immediate shapes in units of 10, so that everything lies beyond the
    // hardware road's near plane (16).
    void DrawShapes(const char* road);
    void HardwareView(int32_t frame);
    // The character drawn in the open display pass when the camera is in its
    // room, at the level of detail of its distance.
    void DrawCoach(zu_tworld3d* w, zu_tskin* skin, int32_t frame, float cameraX);
    // One frame of the walk: the world (and the character's skin) installed on
    // the software road, the camera at the frame's place, one display pass
    // drawing the character and the world, all taken down again; then the fog
    // and the font line with the views' materials.
    void Walk(zu_tworld3d* w, int32_t frame);
    void SoftwareView(int32_t frame);

    zu_scn3d* m_pScene;
    zu_tworld3d* m_pWorld;  // the views' materials
    zu_tworld3d* m_pRooms;  // the forge's world, the level's
    zu_tbase* m_pLevel;     // holds the rooms and the character
    zu_tmodel* m_pCoach;    // the level's
    zu_tpath* m_pWalk;      // the camera's path through the rooms
    zu_tfont* m_pFont;
    std::vector<uint16_t> m_readback;  // the hardware view's frame, read back
};
