// The database a record of the open document or sheet belongs to: the one it was read from,
// begun in or built in. The same numbers name other rows in another database, so a record is
// never saved, nor looked up for, while another database is connected.
//
// The functions that fill a record from the database stamp it; a record made empty belongs to
// no database until then. No window code here.
#pragma once

#include <string>

class DbStamp {
public:
    // The record now belongs to the database the connection handle reaches (none for a null
    // handle or one whose database could not be told, see CSqlVox::DatabaseId).
    void Stamp(void* handle);
    // The record belongs to no database.
    void Clear() { m_id.clear(); }
    // True when the record belongs to a database and the connection handle reaches another one
    // (or none: a null handle). A record that belongs to no database is never another's.
    bool IsOther(void* handle) const;

private:
    std::string m_id;
};
