#include "WGEntity.h"

#include <cstring>
#include <string>

#include "WGContext.h"
#include "WGLoadingScreen.h"
#include "WGUtils.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_model_facade.h"
#include "zu_numeric.h"
#include "zu_obj3d_facade.h"
#include "zu_report.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"

zu_xarraytemplate<modelInstance*>* WGEntity::m_pModelArray = nullptr;
char* WGEntity::m_pClassName = nullptr;

void WGEntity_ResetStatics()
{
    // The records belong to the entities, which a reset has already lost
    // with the heaps; only the array's handle is forgotten here.
    WGEntity::m_pModelArray = nullptr;
    WGEntity::m_pClassName = nullptr;
}

namespace {

constexpr int32_t kNameSize = 512;
constexpr int32_t kLods = 3;
// The animation speed at a time factor of 1: 1638 / 65536 frame a
// millisecond of the actor's counter, 25 frames a second.
constexpr double kBaseAnimSpeed = 1638.0;
// The actor's animation event of a frame in which the animation reached its end.
constexpr uint32_t kAnimEventEnd = 4;

zu_base* entityCurrentLevel() { return WGContext_GetLevel(); }

// Whether the name fits a 512-byte record with its terminator; a longer one
// is refused with a console line naming the request.
bool entityFitsRecord(const char* name, const char* request)
{
    if (std::strlen(name) < size_t(kNameSize)) return true;
    zu_report_print((std::string("WGEntity: ") + request + ": name longer than 511 characters refused").c_str());
    return false;
}

// The console line of an entity that takes no model.
void refuseModel(const char* configFile, const char* why)
{
    zu_report_print((std::string("WGEntity: ") + (configFile ? configFile : "") + ": " + why + ", no model").c_str());
}

// Copies a name that fits into a 512-byte buffer (the source may be the
// buffer itself).
void copyName(char* buffer, const char* name)
{
    if (buffer != name) std::memmove(buffer, name, std::strlen(name) + 1);
}

zu_scn3d* lodScene(zu_skin* skin, int32_t lod) { return skin ? skin->getscn3d(lod) : nullptr; }

int32_t lodSpeed(zu_skin* skin)
{
    zu_scn3d* scene = lodScene(skin, 0);
    return scene ? scene->getquaternspeed() : 0;
}

// The counter of an absolute frame at the speed; 0 when the speed cannot
// reach a frame (0 or negative).
int32_t counterOfFrame(double frame, int32_t speed)
{
    if (speed <= 0) return 0;
    return zu_dtoi(65536.0 * frame / double(speed));
}

}  // namespace

WGEntity::WGEntity(char* configFile, char* /*reserved*/, int32_t index)
    : m_vPosition(), m_iAngleX(0), m_iAngleY(0), m_iAngleZ(0), m_iAnimCount(0), m_bAnimStopped(0),
      m_iStoppedAnimCounter(0), m_iCollisions(-1), m_pModel(nullptr), m_pActor(nullptr), m_iActorIndex(-1),
      m_iModelIndex(-1), m_iCurrentAnim(0), m_bLoadModelFromFile(0), m_pCurrentAnimName(nullptr),
      m_pNextAnimName(nullptr), m_bShadowEnabled(0), m_fShadowSize(130.0f),
      m_eShadowProjection(WGShadowManager::PROJECTION_ENTITY), m_fShadowGroundY(0.0f),
      m_fShadowProbeHeight(1000.0f), m_pShadowAnchorName(nullptr), m_pShadowAnchor(nullptr), m_fTimeFactor(1.0f),
      m_fOptimizeAnimFactor(1.0f), m_pCurrentAnimCallback(nullptr), m_szCurrentAnimName{}, m_szNextAnimName{}
{
    // 1. Initial values, free callback records, the loader bound here.
    ClearAllAnimCallbacks();
    m_oAnimLoader.SetEntity(this);
    m_sConfigFile = configFile ? configFile : "";

    // 2. The model key: "Model", or "Model" and the index.
    zu_string modelKey("Model");
    if (index != -1) modelKey.appenddec(index);

    // 3. The configuration; without it the entity has no model and no actor.
    zu_tfield* field = configFile ? WGUtils::CreateFieldFromFile(configFile) : nullptr;
    if (!field) return;

    // 4. The names, the collisions and the model file.
    const char* name = WGUtils::GetStringFromField(field, "Name");
    m_sActorName = name ? name : "";
    m_sModelName = m_sActorName;
    m_sActorName += "_";
    if (m_pClassName) m_sActorName += m_pClassName;
    if (index != -1) {
        m_sActorName.appenddec(index);
        m_sModelName.appenddec(index);
    }
    m_iCollisions = zu_field_getkeyindex(field, "Collisions") >= 0
                        ? WGUtils::GetIntFromField(field, "Collisions", -1)
                        : -1;
    const char* modelFile = WGUtils::GetStringFromField(field, modelKey.getstrbuffer());
    m_sModelFile = modelFile ? modelFile : "";
    zu_field_free(field);

    // 5. A ".mdl" model is read from its own file unless everything comes
    // from the level.
    const zu_string mdl(".mdl");
    if (m_sModelFile.find(&mdl) >= 0 && !WGContext_IsLoadAllFromBase()) m_bLoadModelFromFile = 1;

    // 6. Nothing more without a level.
    zu_base* level = entityCurrentLevel();
    if (!level) return;
    // The model is shared, found again and released under its name: an
    // entity without a Name could never give it back, so it takes none.
    if (m_sModelName.getsize() == 0) {
        refuseModel(configFile, "no Name");
        return;
    }

    // 7. The shared record of the model name.
    if (!m_pModelArray) m_pModelArray = new zu_xarraytemplate<modelInstance*>();
    modelInstance* record = FindModelInstance(nullptr);

    if (record) {
        // 8. Another entity already made the model.
        m_pModel = level->getnamedmodel(m_sModelName.getstrbuffer());
        ++record->m_iUsers;
        ++record->m_iInstanceCount;
        if (!m_pModel) return;
    } else {
        // 9. The first entity on this model name.
        record = new modelInstance();
        record->m_sModelName = m_sModelName;
        record->m_iUsers = 0;
        record->m_iInstanceCount = 0;
        if (m_bLoadModelFromFile) {
            zu_string text("Loading model ");
            text += m_sModelFile;
            zu_singleton<WGLoadingScreen>::getinstance()->Draw(text.getstrbuffer());
            InitModel();
            if (!m_pModel) {
                // Read whole into memory and loaded from there; a memory file
                // of that name that was there before is used and left alone.
                const char* file = m_sModelFile.getstrbuffer();
                void* existing = nullptr;
                int32_t existingSize = 0;
                zu_filememory_getbuffer(file, &existing, &existingSize);
                const bool own = existing == nullptr;
                if (own) zu_filememory::install(file);
                {
                    const WGDriverHeapScope driverHeap;
                    m_pModel = zu_model::load(level, file);
                }
                if (own) zu_filememory::uninstall(file);
            }
        } else {
            InitModel();
            if (!m_pModel) {
                level->insertmodel(m_sModelName.getstrbuffer());
                m_pModel = level->getnamedmodel(m_sModelName.getstrbuffer());
            }
        }
        // A model read from its file is entered under the name stored in
        // it; when that is not the entity's Name, InitModel and the
        // destructor would never find it again (and the record and actor
        // would stay forever): the model is left to the level, the entity
        // has none.
        if (m_pModel && level->getnamedmodel(m_sModelName.getstrbuffer()) != m_pModel) {
            refuseModel(configFile, "the model's stored name is not the Name");
            m_pModel = nullptr;
        }
        if (!m_pModel) {
            delete record;
            if (m_pModelArray->getnbcell() == 0) {
                m_pModelArray->free();
                m_pModelArray = nullptr;
            }
            return;
        }
        if (m_iCollisions == 1)
            m_pModel->setflagdynamiccollision();
        else
            m_pModel->unsetflagdynamiccollision();
        RelightModel();
        m_pModelArray->add(record);
    }

    // 10. The animations, and the actor's name made unique on the model.
    zu_skin* skin = m_pModel->getskin();
    m_iAnimCount = skin ? skin->getnbanim() : 0;
    m_sActorName += "_";
    m_sActorName.appenddec(record->m_iInstanceCount);

    // 11. The actor, unless the level has one of that name.
    if (!level->getnamedactor(m_sActorName.getstrbuffer()))
        level->insertactor(m_sActorName.getstrbuffer(), level->getmodelindex(m_pModel), 0.0f, 0.0f, 0.0f, 0, 0, 0);

    // 12. The mini game's list.
    if (zu_xarraytemplate<WGEntity*>* list = WGContext_GetEntityList()) list->add(this);
}

WGEntity::~WGEntity()
{
    zu_base* level = entityCurrentLevel();
    zu_actor* actor = nullptr;
    zu_model* model = nullptr;
    if (level && m_sModelName.getsize() > 0) {
        actor = level->getnamedactor(m_sActorName.getstrbuffer());
        model = level->getnamedmodel(m_sModelName.getstrbuffer());
    }
    if (actor && model) {
        // The actor goes; the model's animations go with its last entity.
        level->deleteactor(level->getactorindex(actor));
        int32_t index = -1;
        if (modelInstance* record = FindModelInstance(&index)) {
            if (record->m_iUsers > 0) {
                --record->m_iUsers;
            } else {
                if (m_iAnimCount > 0) model->freegroupanim();
                m_iAnimCount = 0;
                delete record;
                m_pModelArray->remove(index);
            }
        }
        if (m_pModelArray && m_pModelArray->getnbcell() == 0) {
            m_pModelArray->free();
            m_pModelArray = nullptr;
        }
        m_iActorIndex = -1;
        m_iModelIndex = -1;
        m_pModel = nullptr;
        m_pActor = nullptr;
    }
    // Whatever happened above, the list keeps no pointer to this entity.
    if (zu_xarraytemplate<WGEntity*>* list = WGContext_GetEntityList()) {
        for (int32_t i = list->getnbcell() - 1; i >= 0; --i)
            if (*(*list)[i] == this) list->remove(i);
    }
    // The loader's destructor waits for a read under way and frees its buffer.
}

modelInstance* WGEntity::FindModelInstance(int32_t* index)
{
    for (int32_t i = 0; m_pModelArray && i < m_pModelArray->getnbcell(); ++i) {
        modelInstance** cell = (*m_pModelArray)[i];
        if (cell && *cell && (*cell)->m_sModelName == m_sModelName) {
            if (index) *index = i;
            return *cell;
        }
    }
    return nullptr;
}

void WGEntity::RelightModel()
{
    int32_t lightType = 0, red = 0, green = 0, blue = 0;
    if (!m_pModel || !WGContext_GetLighting(&lightType, &red, &green, &blue)) return;
    m_pModel->setdynamiclighttype(lightType);
    zu_skin* skin = m_pModel->getskin();
    if (!skin) return;
    for (int32_t lod = 0; lod < kLods; ++lod) {
        if (zu_scn3d* scene = skin->getscn3d(lod)) {
            scene->clearlight();
            scene->addambient(red, green, blue);
        }
    }
}

void WGEntity::RenderShadow()
{
    zu_base* level = entityCurrentLevel();
    if (!level || !m_pActor || !m_pActor->getdisplaystate()) return;
    zu_vector3d position = m_vPosition;
    if (m_pShadowAnchor) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        m_pShadowAnchor->getabspos(&x, &y, &z);
        position = zu_vector3d(x + m_vPosition.x, -5.0f, z + m_vPosition.z);
    }
    if (WGShadowManager* shadows = WGContext_GetShadowManager())
        shadows->RenderShadow(*level, position, m_fShadowSize, m_eShadowProjection, m_fShadowGroundY,
                              m_fShadowProbeHeight);
}

int32_t WGEntity::Update()
{
    if (!m_pActor) return 1;
    m_pActor->setpos(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    m_pActor->setang(m_iAngleX, m_iAngleY, m_iAngleZ);
    UpdateAnim();
    m_oAnimLoader.Update();
    return 1;
}

void WGEntity::UpdateAnim()
{
    if (!m_pActor) return;
    if (m_bAnimStopped) {
        m_pActor->resetanimcount();
        m_pActor->setanimcount(m_iStoppedAnimCounter);
        return;
    }
    AnimCallback* record = m_pCurrentAnimCallback;
    if (m_pActor->getanimevent() == kAnimEventEnd) {
        if (record && record->m_pEndCallback)
            record->m_pEndCallback(this, record->m_sAnimName.getstrbuffer(), record->m_pEndUserData);
        if (m_pNextAnimName) {
            PlayAnim(m_pNextAnimName, nullptr);
            m_pNextAnimName = nullptr;
        }
    } else if (record && record->m_pDuringCallback) {
        record->m_pDuringCallback(this, record->m_sAnimName.getstrbuffer(), record->m_pDuringUserData);
    }
}

void WGEntity::Render()
{
    if (m_bShadowEnabled) RenderShadow();
}

void WGEntity::InitActor()
{
    InitModel();
    zu_base* level = entityCurrentLevel();
    m_pActor = level && m_sModelName.getsize() > 0 ? level->getnamedactor(m_sActorName.getstrbuffer()) : nullptr;
    m_iActorIndex = m_pActor ? level->getactorindex(m_pActor) : -1;
    m_iModelIndex = m_pModel && level ? level->getmodelindex(m_pModel) : -1;
    if (m_pActor) {
        m_pActor->setdisplayon();
        m_pActor->setfirstpos(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        m_pActor->setpos(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        m_pActor->setfirstang(m_iAngleX, m_iAngleY, m_iAngleZ);
        m_pActor->setang(m_iAngleX, m_iAngleY, m_iAngleZ);
        if (m_iAnimCount > 0) m_pActor->setnextanim(0);
    }
    zu_skin* skin = m_pModel ? m_pModel->getskin() : nullptr;
    if (m_pShadowAnchorName && skin) {
        // A match in a later level of detail replaces an earlier one.
        for (int32_t lod = 0; lod < kLods; ++lod) {
            zu_scn3d* scene = skin->getscn3d(lod);
            for (int32_t i = 0; scene && i < scene->getnbobj3d(); ++i) {
                zu_obj3d* object = scene->getindexedobj3d(i);
                const char* name = object ? object->getname() : nullptr;
                if (name && std::strstr(name, m_pShadowAnchorName)) {
                    m_pShadowAnchor = object;
                    break;
                }
            }
        }
    }
    RelightModel();
}

void WGEntity::InitModel()
{
    zu_base* level = entityCurrentLevel();
    m_pModel = level && m_sModelName.getsize() > 0 ? level->getnamedmodel(m_sModelName.getstrbuffer()) : nullptr;
}

void WGEntity::Init(zu_vector3d position, int32_t angleX, int32_t angleY, int32_t angleZ)
{
    m_vPosition = position;
    m_iAngleX = angleX;
    m_iAngleY = angleY;
    m_iAngleZ = angleZ;
    if (!m_pActor) return;
    m_pActor->setpos(position.x, position.y, position.z);
    m_pActor->setfirstpos(position.x, position.y, position.z);
    m_pActor->setang(angleX, angleY, angleZ);
    m_pActor->setfirstang(angleX, angleY, angleZ);
}

int32_t WGEntity::AnimExists(char* name)
{
    zu_skin* skin = m_pModel && name ? m_pModel->getskin() : nullptr;
    return skin && skin->getnamedanim(name) >= 0 ? 1 : 0;
}

void WGEntity::ApplyAnimSpeed()
{
    zu_skin* skin = m_pModel ? m_pModel->getskin() : nullptr;
    if (!skin) return;
    const int32_t speed = zu_dtoi(kBaseAnimSpeed * double(m_fTimeFactor) / double(m_fOptimizeAnimFactor));
    for (int32_t lod = 0; lod < kLods; ++lod)
        if (zu_scn3d* scene = skin->getscn3d(lod)) scene->setquaternspeed(speed);
}

int32_t WGEntity::PlayAnim(char* name, char* next)
{
    m_bAnimStopped = 0;
    if (m_iAnimCount < 1 || !name) return 0;
    if (!entityFitsRecord(name, "PlayAnim") || (next && !entityFitsRecord(next, "PlayAnim"))) return 0;
    zu_skin* skin = m_pActor && m_pModel ? m_pActor->getskin() : nullptr;
    if (!skin) return 0;
    m_iCurrentAnim = skin->getnamedanim(name);
    if (m_iCurrentAnim < 0) return 0;

    m_pActor->setnextanim(m_iCurrentAnim);
    m_pActor->resetanimevent();
    ApplyAnimSpeed();

    // The entity keeps its own copies of both names (either may be one of
    // its own buffers).
    char nextCopy[kNameSize];
    if (next) copyName(nextCopy, next);
    copyName(m_szCurrentAnimName, name);
    m_pCurrentAnimName = m_szCurrentAnimName;
    if (next) {
        copyName(m_szNextAnimName, nextCopy);
        m_pNextAnimName = m_szNextAnimName;
    }

    m_pCurrentAnimCallback = nullptr;
    for (AnimCallback& record : m_aAnimCallbacks) {
        if (record.m_bUsed && std::strcmp(record.m_sAnimName.getstrbuffer(), m_szCurrentAnimName) == 0) {
            m_pCurrentAnimCallback = &record;
            break;
        }
    }
    AnimCallback* record = m_pCurrentAnimCallback;
    if (record && record->m_pStartCallback)
        record->m_pStartCallback(this, record->m_sAnimName.getstrbuffer(), record->m_pStartUserData);
    if (record && record->m_pEndCallback && skin->getanimsize(m_iCurrentAnim) == 1)
        record->m_pEndCallback(this, record->m_sAnimName.getstrbuffer(), record->m_pEndUserData);
    return 1;
}

void WGEntity::StopAnim()
{
    if (!m_pActor) return;
    m_bAnimStopped = 1;
    m_iStoppedAnimCounter = m_pActor->getanimcount();
}

void WGEntity::PlayAnimAfterCurrentEnds(char* name)
{
    if (!name) {
        m_pNextAnimName = nullptr;
        return;
    }
    if (!entityFitsRecord(name, "PlayAnimAfterCurrentEnds")) return;
    copyName(m_szNextAnimName, name);
    m_pNextAnimName = m_szNextAnimName;
}

void WGEntity::SetTimeFactor(float factor)
{
    m_fTimeFactor = factor;
    zu_skin* skin = m_pActor ? m_pActor->getskin() : nullptr;
    if (!skin) return;
    ApplyAnimSpeed();
    const int32_t frame = GetCurrentFrame();
    m_pActor->resetanimcount();
    const char* name = skin->getanimname(m_iCurrentAnim);
    const int32_t start = name ? skin->getanimstart(skin->getnamedanim(name)) : 0;
    m_pActor->setanimcount(counterOfFrame(double(frame) + double(start), lodSpeed(skin)));
}

void WGEntity::SetShadowProperties(int32_t enabled, float size, WGShadowManager::_eProjectionMode mode,
                                   float groundY, float probeHeight)
{
    m_bShadowEnabled = enabled;
    m_fShadowSize = size;
    m_eShadowProjection = mode;
    m_fShadowGroundY = groundY;
    m_fShadowProbeHeight = probeHeight;
}

int32_t WGEntity::InsertAnim(zu_scn3d* scene, char* name)
{
    if (!scene) return 0;
    if (!m_pModel || !name || !entityFitsRecord(name, "InsertAnim")) {
        // The scene is consumed whatever the answer.
        scene->free();
        return 0;
    }
    {
        const WGDriverHeapScope driverHeap;
        m_pModel->insertanim(scene, name);
    }
    // Counted from the skin: a model without a scene of level 0 adds nothing.
    zu_skin* skin = m_pModel->getskin();
    m_iAnimCount = skin ? skin->getnbanim() : 0;
    return 1;
}

void WGEntity::DeleteAnimation(char* name)
{
    if (!AnimExists(name)) return;
    zu_skin* skin = m_pModel->getskin();
    const int32_t current = m_pActor ? m_pActor->getcurrentanim() : 0;
    m_pModel->deleteanim(skin->getnamedanim(name));
    if (m_pActor) {
        m_pActor->setnextanim(current);
        m_pActor->resetanimcount();
    }
    --m_iAnimCount;
}

int32_t WGEntity::LoadAnimation(char* fileName, char* name)
{
    if (!m_pModel || !fileName || !name) return 0;
    if (AnimExists(name)) return 1;
    m_oAnimLoader.LoadAnim(fileName, name);
    return 1;
}

void WGEntity::OnAnimationLoaded(AnimLoadData* data)
{
    if (!data || !m_pModel) return;
    if (AnimExists(data->m_szAnimName)) {
        zu_skin* skin = m_pModel->getskin();
        m_iAnimCount = skin ? skin->getnbanim() : 0;
        return;
    }
    if (zu_scn3d* scene = zu_scn3d::load(data->m_szFileName)) InsertAnim(scene, data->m_szAnimName);
}

int32_t WGEntity::IsPlayingAnim(char* name)
{
    zu_skin* skin = m_pActor && name ? m_pActor->getskin() : nullptr;
    if (!skin) return 0;
    const int32_t index = skin->getnamedanim(name);
    return index >= 0 && index == m_pActor->getcurrentanim() ? 1 : 0;
}

namespace {

enum class CallbackPair { During, End };

void bindCallback(AnimCallback (&records)[WGEntity::kMaxAnimCallbacks], const char* name, WGAnimCallback callback,
                  void* userData, CallbackPair pair)
{
    if (!name || !entityFitsRecord(name, pair == CallbackPair::End ? "SetEndAnimCallback" : "SetDuringAnimCallback"))
        return;
    auto set = [&](AnimCallback& record) {
        if (pair == CallbackPair::End) {
            record.m_pEndCallback = callback;
            record.m_pEndUserData = userData;
        } else {
            record.m_pDuringCallback = callback;
            record.m_pDuringUserData = userData;
        }
    };
    AnimCallback* lastFree = nullptr;
    for (AnimCallback& record : records) {
        if (!record.m_bUsed) {
            lastFree = &record;
            continue;
        }
        if (std::strcmp(record.m_sAnimName.getstrbuffer(), name) == 0) {
            set(record);
            return;
        }
    }
    // Every record in use: the name is ignored until the table is cleared.
    if (!lastFree) return;
    lastFree->m_bUsed = 1;
    lastFree->m_sAnimName = name;
    lastFree->m_pStartCallback = nullptr;
    lastFree->m_pStartUserData = nullptr;
    lastFree->m_pDuringCallback = nullptr;
    lastFree->m_pDuringUserData = nullptr;
    lastFree->m_pEndCallback = nullptr;
    lastFree->m_pEndUserData = nullptr;
    set(*lastFree);
}

}  // namespace

void WGEntity::SetDuringAnimCallback(char* name, WGAnimCallback callback, void* userData)
{
    bindCallback(m_aAnimCallbacks, name, callback, userData, CallbackPair::During);
}

void WGEntity::SetEndAnimCallback(char* name, WGAnimCallback callback, void* userData)
{
    bindCallback(m_aAnimCallbacks, name, callback, userData, CallbackPair::End);
}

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

int32_t WGEntity::GetCurrentFrame()
{
    zu_skin* skin = m_pActor ? m_pActor->getskin() : nullptr;
    if (!skin) return 0;
    const double counter = double(m_pActor->getanimcount());
    const int32_t frame = zu_dtoi(counter * double(lodSpeed(skin)) / 65536.0);
    const int32_t relative = zu_wrapsub(frame, skin->getanimstart(m_pActor->getcurrentanim()));
    return relative < 0 ? 0 : relative;
}

void WGEntity::SetAnimFrame(char* name, float frame)
{
    zu_skin* skin = m_pActor && name ? m_pActor->getskin() : nullptr;
    if (!skin) return;
    const double absolute = double(frame) + double(skin->getanimstart(skin->getnamedanim(name)));
    m_pActor->resetanimcount();
    m_pActor->setanimcount(counterOfFrame(absolute, lodSpeed(skin)));
}

void WGEntity::SetOptimizeAnimFactor(float factor) { m_fOptimizeAnimFactor = factor; }

int32_t WGEntity::InsertAnimation(char* fileName, char* name)
{
    if (!m_pModel || !fileName || !name) return 0;
    if (AnimExists(name)) {
        zu_skin* skin = m_pModel->getskin();
        m_iAnimCount = skin ? skin->getnbanim() : 0;
        return 1;
    }
    // Read whole into memory and loaded from there (unless its scene holds
    // it already for several characters).
    zu_scn3d* scene = nullptr;
    {
        WGHeldFiles held;
        held.Hold(fileName);
        scene = zu_scn3d::load(fileName);
    }
    if (!scene) return 0;
    return InsertAnim(scene, name) != 0 ? 1 : 0;
}

void WGEntity::InvertNormals()
{
    zu_skin* skin = m_pActor ? m_pActor->getskin() : nullptr;
    for (int32_t lod = 0; skin && lod < kLods; ++lod) {
        zu_scn3d* scene = skin->getscn3d(lod);
        if (!scene) break;
        for (int32_t i = 0; i < scene->getnbobj3d(); ++i) {
            zu_obj3d* object = scene->getindexedobj3d(i);
            for (int32_t p = 0; object && p < object->getnbpoint(); ++p) {
                float x = 0.0f, y = 0.0f, z = 0.0f;
                object->getnormalsrc(p, &x, &y, &z);
                object->setnormalsrc(p, -x, -y, -z);
            }
        }
    }
}

int32_t WGEntity::HasAsyncLoads() const { return m_oAnimLoader.GetAnimLoaderCnt() > 0 ? 1 : 0; }
