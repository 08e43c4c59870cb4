// WGEntity: an animated 3D object of a mini game. One model (shared by every
// entity built on the same model name) and one actor in the current level,
// a table of named animations that can be inserted, loaded in the
// background (WGDynamicAnimationLoader) or deleted while the game runs,
// animation callbacks (during and end) for at most kMaxAnimCallbacks names,
// chaining of one animation after another, a speed factor and a blob shadow
// drawn by the mini game's shadow manager.
//
// Names given to PlayAnim and PlayAnimAfterCurrentEnds are copied into the
// entity (m_pCurrentAnimName and m_pNextAnimName point at those copies, never
// at the caller's text). Names and file names live in 512-byte records: a
// name of 512 characters or more is refused with a console line.
//
// The model is shared and released under the entity's Name: an entity file
// without a Name, or whose model file stores its model under another name,
// gives an entity without a model (a console line says so; a model read
// from its file stays in the level, which owns it).
//
// An entity without a model (its configuration or model could not be read)
// or without an actor (before InitActor, or when the level had none) does
// nothing in the calls that need what it lacks: the model's calls
// (AnimExists, InsertAnimation, InsertAnim, LoadAnimation) and the actor's
// (PlayAnim, StopAnim, GetCurrentFrame, SetAnimFrame, IsPlayingAnim,
// InvertNormals) answer 0.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGDynamicAnimationLoader.h"
#include "WGShadowManager.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class zu_actor;
class zu_model;
class zu_obj3d;
class zu_scn3d;
class WGEntity;

typedef void (*WGAnimCallback)(WGEntity* entity, char* animName, void* userData);

// One callback record: a free record is not used, its name empty and every
// pointer null.
struct AnimCallback {
    int32_t m_bUsed;
    zu_string m_sAnimName;
    WGAnimCallback m_pStartCallback;
    void* m_pStartUserData;
    WGAnimCallback m_pDuringCallback;
    void* m_pDuringUserData;
    WGAnimCallback m_pEndCallback;
    void* m_pEndUserData;
};

// One model shared by the entities built on its name.
struct modelInstance {
    zu_string m_sModelName;
    int32_t m_iUsers;
    int32_t m_iInstanceCount;
};

class WGEntity : public WGAlloc {
public:
    static constexpr int32_t kMaxAnimCallbacks = 10;

    WGEntity(char* configFile, char* reserved, int32_t index);

    virtual ~WGEntity();
    virtual void RenderShadow();
    virtual int32_t Update();
    virtual void UpdateAnim();
    virtual void Render();
    virtual void InitActor();
    virtual void InitModel();
    virtual void Init(zu_vector3d position, int32_t angleX, int32_t angleY, int32_t angleZ);
    virtual int32_t AnimExists(char* name);
    virtual int32_t PlayAnim(char* name, char* next);
    virtual void StopAnim();
    virtual void PlayAnimAfterCurrentEnds(char* name);
    virtual void SetTimeFactor(float factor);
    virtual void SetShadowProperties(int32_t enabled, float size, WGShadowManager::_eProjectionMode mode,
                                     float groundY, float probeHeight);
    virtual int32_t InsertAnim(zu_scn3d* scene, char* name);
    virtual void DeleteAnimation(char* name);
    virtual int32_t LoadAnimation(char* fileName, char* name);
    virtual void OnAnimationLoaded(AnimLoadData* data);

    int32_t IsPlayingAnim(char* name);
    void SetDuringAnimCallback(char* name, WGAnimCallback callback, void* userData);
    void SetEndAnimCallback(char* name, WGAnimCallback callback, void* userData);
    void ClearAllAnimCallbacks();
    int32_t GetCurrentFrame();
    void SetAnimFrame(char* name, float frame);
    void SetOptimizeAnimFactor(float factor);
    int32_t InsertAnimation(char* fileName, char* name);
    void InvertNormals();
    int32_t HasAsyncLoads() const;

    // Fields, in declared order.
    zu_vector3d m_vPosition;
    int32_t m_iAngleX;
    int32_t m_iAngleY;
    int32_t m_iAngleZ;
    zu_string m_sConfigFile;
    zu_string m_sActorName;
    zu_string m_sModelFile;
    zu_string m_sModelName;
    int32_t m_iAnimCount;
    int32_t m_bAnimStopped;
    int32_t m_iStoppedAnimCounter;
    int32_t m_iCollisions;
    zu_model* m_pModel;
    zu_actor* m_pActor;
    int32_t m_iActorIndex;
    int32_t m_iModelIndex;
    int32_t m_iCurrentAnim;
    int32_t m_bLoadModelFromFile;
    char* m_pCurrentAnimName;
    char* m_pNextAnimName;
    int32_t m_bShadowEnabled;
    float m_fShadowSize;
    WGShadowManager::_eProjectionMode m_eShadowProjection;
    float m_fShadowGroundY;
    float m_fShadowProbeHeight;
    char* m_pShadowAnchorName;
    zu_obj3d* m_pShadowAnchor;
    float m_fTimeFactor;
    float m_fOptimizeAnimFactor;
    AnimCallback m_aAnimCallbacks[kMaxAnimCallbacks];
    AnimCallback* m_pCurrentAnimCallback;
    WGDynamicAnimationLoader m_oAnimLoader;

    // Shared by every entity: the models in use, and the class name a
    // derived class's creation function sets around its construction.
    static zu_xarraytemplate<modelInstance*>* m_pModelArray;
    static char* m_pClassName;

    // The entity's own copies of the current and next animation names.
    char m_szCurrentAnimName[512];
    char m_szNextAnimName[512];

private:
    void ApplyAnimSpeed();
    modelInstance* FindModelInstance(int32_t* index);
    void RelightModel();
};

// Back to the program-start values (no model array, no class name).
void WGEntity_ResetStatics();
