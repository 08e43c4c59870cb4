/*
 * Holds a game object's placement, animation settings and shadow settings, and keeps the object
 * listed with the running mini game. The constructor adds the entity to the game's list and the
 * destructor takes it out, so the list holds no pointer to a deleted entity as long as the same
 * game is current at both moments. Init and the setters only store values; Render draws on them
 * through RenderShadow when the shadow is enabled.
 */
#include "WGEntity.h"

#include "WGMiniGame.h"

// Shared by all entities, not owned by one of them, which is why the entity destructor leaves it
// alone.
zu_xarraytemplate<modelInstance*>* WGEntity::m_pModelArray = nullptr;
char* WGEntity::m_pClassName = nullptr;

void WGEntity_ResetStatics()
{
    // The records belong to the entities, which a reset has already lost
    // with the heaps; only the array's handle is forgotten here.
    WGEntity::m_pModelArray = nullptr;
    WGEntity::m_pClassName = nullptr;
}

WGEntity::WGEntity(char* configFile, char* /*reserved*/, int32_t /*index*/)
    : m_vPosition(), m_iAngleX(0), m_iAngleY(0), m_iAngleZ(0), m_iAnimCount(0), m_bAnimStopped(0),
      m_iStoppedAnimCounter(0), m_iCollisions(-1), m_pModel(nullptr), m_pActor(nullptr), m_iActorIndex(-1),
      m_iModelIndex(-1), m_iCurrentAnim(0), m_bLoadModelFromFile(0), m_pCurrentAnimName(nullptr),
      m_pNextAnimName(nullptr), m_bShadowEnabled(0), m_fShadowSize(130.0f),
      m_eShadowProjection(WGShadowManager::PROJECTION_ENTITY), m_fShadowGroundY(0.0f),
      m_fShadowProbeHeight(1000.0f), m_pShadowAnchorName(nullptr), m_pShadowAnchor(nullptr), m_fTimeFactor(1.0f),
      m_fOptimizeAnimFactor(1.0f), m_pCurrentAnimCallback(nullptr)
{
    ClearAllAnimCallbacks();
    // The loader keeps a pointer back to this entity, so an entity must not be copied or moved
    // bytewise: the copy's loader would still refer to the old one.
    m_oAnimLoader.SetEntity(this);
    m_sConfigFile = configFile;
    // Without a current mini game or entity list the entity is simply not listed, and nothing adds
    // it later.
    if (g_pMiniGame && g_pMiniGame->m_pEntityList) g_pMiniGame->m_pEntityList->add(this);
}

WGEntity::~WGEntity()
{
    if (!g_pMiniGame || !g_pMiniGame->m_pEntityList) return;
    zu_xarraytemplate<WGEntity*>* list = g_pMiniGame->m_pEntityList;
    // Walking from the end keeps the indexes still to be visited valid when remove closes the gap,
    // and takes out every entry should the entity be listed twice.
    for (int32_t i = list->getnbcell() - 1; i >= 0; --i)
        if (*(*list)[i] == this) list->remove(i);
}

void WGEntity::RenderShadow() {}
int32_t WGEntity::Update() { return 1; }
void WGEntity::UpdateAnim() {}

void WGEntity::Render()
{
    if (m_bShadowEnabled) RenderShadow();
}

void WGEntity::InitActor() {}
void WGEntity::InitModel() {}

void WGEntity::Init(zu_vector3d position, int32_t angleX, int32_t angleY, int32_t angleZ)
{
    m_vPosition = position;
    m_iAngleX = angleX;
    m_iAngleY = angleY;
    m_iAngleZ = angleZ;
}

int32_t WGEntity::AnimExists(char*) { return 0; }
int32_t WGEntity::PlayAnim(char*, char*)
{
    // Asking for an animation lifts an earlier StopAnim, even though the answer is 0.
    m_bAnimStopped = 0;
    return 0;
}
void WGEntity::StopAnim() { m_bAnimStopped = 1; }
// Only the pointer is kept, so the caller's string must outlive its use as the next animation.
void WGEntity::PlayAnimAfterCurrentEnds(char* name) { m_pNextAnimName = name; }
void WGEntity::SetTimeFactor(float factor) { m_fTimeFactor = factor; }

void WGEntity::SetShadowProperties(int32_t enabled, float size, WGShadowManager::_eProjectionMode mode,
                                   float groundY, float probeHeight)
{
    m_bShadowEnabled = enabled;
    m_fShadowSize = size;
    m_eShadowProjection = mode;
    m_fShadowGroundY = groundY;
    m_fShadowProbeHeight = probeHeight;
}

int32_t WGEntity::InsertAnim(zu_scn3d*, char*) { return 0; }
void WGEntity::DeleteAnimation(char*) {}
int32_t WGEntity::LoadAnimation(char*, char*) { return 1; }
void WGEntity::OnAnimationLoaded(AnimLoadData*) {}
int32_t WGEntity::IsPlayingAnim(char*) { return 0; }
void WGEntity::SetDuringAnimCallback(char*, WGAnimCallback, void*) {}
void WGEntity::SetEndAnimCallback(char*, WGAnimCallback, void*) {}

// Empties every record and then drops the current one, so no callback or user data stays
// reachable. The constructor relies on this for the table's starting state.
void WGEntity::ClearAllAnimCallbacks()
{
    for (AnimCallback& c : m_aAnimCallbacks) {
        c.m_bUsed = 0;
        c.m_sAnimName.clear();
        c.m_pStartCallback = nullptr;
        c.m_pStartUserData = nullptr;
        c.m_pDuringCallback = nullptr;
        c.m_pDuringUserData = nullptr;
        c.m_pEndCallback = nullptr;
        c.m_pEndUserData = nullptr;
    }
    m_pCurrentAnimCallback = nullptr;
}

int32_t WGEntity::GetCurrentFrame() { return 0; }
void WGEntity::SetAnimFrame(char*, float) {}
void WGEntity::SetOptimizeAnimFactor(float factor) { m_fOptimizeAnimFactor = factor; }
int32_t WGEntity::InsertAnimation(char*, char*) { return 0; }
void WGEntity::InvertNormals() {}
int32_t WGEntity::HasAsyncLoads() const { return 0; }
