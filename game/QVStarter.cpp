/*
 * Makes and deletes the countdown prop, handing it out only when it has a model.
 */
#include "QVStarter.h"

QVStarter::QVStarter(char* configFile, char* name, int32_t index) : WGEntity(configFile, name, index) {}

QVStarter::~QVStarter() = default;

QVStarter* QVStarter::Create(const char* configFile, const char* name, int32_t index)
{
    // A static shared by the entities, so it is set before the constructor runs and cleared right
    // after.
    WGEntity::m_pClassName = const_cast<char*>("QVStarter");
    QVStarter* entity = new QVStarter(const_cast<char*>(configFile), const_cast<char*>(name), index);
    WGEntity::m_pClassName = nullptr;
    if (!entity->m_pModel) {
        delete entity;
        return nullptr;
    }
    return entity;
}

void QVStarter::Destroy(QVStarter* entity) { delete entity; }
