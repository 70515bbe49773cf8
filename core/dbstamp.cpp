/*
 * Stores a connection's database id; an empty id is never another's.
 */
#include "dbstamp.h"

#include "sqlvox.h"

void DbStamp::Stamp(void* handle) { m_id = CSqlVox::DatabaseId(handle); }

bool DbStamp::IsOther(void* handle) const {
    return !m_id.empty() && m_id != CSqlVox::DatabaseId(handle);
}
