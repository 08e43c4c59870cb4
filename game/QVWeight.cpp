/*
 * Create names the class through WGEntity's static pointer only while the constructor runs, then
 * deletes an entity that came out without a model, so callers test just for null.
 */
#include "QVWeight.h"

QVWeight::QVWeight(char* configFile, char* name, int32_t index) : WGEntity(configFile, name, index) {}

QVWeight::~QVWeight() = default;

QVWeight* QVWeight::Create(const char* configFile, const char* name, int32_t index)
{
    WGEntity::m_pClassName = const_cast<char*>("QVWeight");
    QVWeight* entity = new QVWeight(const_cast<char*>(configFile), const_cast<char*>(name), index);
    WGEntity::m_pClassName = nullptr;
    if (!entity->m_pModel) {
        delete entity;
        return nullptr;
    }
    return entity;
}

void QVWeight::Destroy(QVWeight* entity) { delete entity; }
