/*
 * Keeps database passwords in the desktop secret service through libsecret's blocking calls.
 * IsAvailable asks once for the service and its default keyring and caches the answer in
 * m_available. Lookup, Store and Remove call it first, then build a schema and the login's
 * attribute strings on the stack and pass the same four name/value pairs. Each sets m_error to the
 * service's message on failure and clears it on success. KobSecrets gives the one shared instance.
 */
#include "secretstore.h"

#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "kobconfig.h"

namespace {

struct GErrorFree {
    void operator()(GError* e) const noexcept { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

template <typename T>
struct GObjectUnref {
    void operator()(T* o) const noexcept { g_object_unref(o); }
};

// Releases the string from secret_password_lookup_sync with libsecret's own free function, not
// g_free.
struct GFreeString {
    void operator()(gchar* s) const noexcept { secret_password_free(s); }
};

wxString ErrorText(GError* error) {
    return error && error->message ? wxString::FromUTF8(error->message) : wxString();
}

// The schema must outlive every call that uses it; its name is kept beside it.
struct Schema {
    std::string name;
    SecretSchema schema;
};

// The schema's name points into the returned Schema's own string, so the Schema must stay alive as
// long as any call uses the schema.
Schema MakeSchema(const wxString& name) {
    Schema s{std::string(name.utf8_str()), {}};
    s.schema.flags = SECRET_SCHEMA_NONE;
    s.schema.attributes[0] = {"host", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.schema.attributes[1] = {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER};
    s.schema.attributes[2] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.schema.attributes[3] = {"database", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The entry with a null name ends the attribute list libsecret reads.
    s.schema.attributes[4] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.schema.name = s.name.c_str();
    return s;
}

// Attribute values of one login, kept alive for the call that uses them.
struct Attributes {
    // port becomes an int because the schema declares it as an integer, and the variadic calls
    // read an int for it.
    explicit Attributes(const CDBLogin& login)
        : host(login.host.utf8_str()),
          user(login.user.utf8_str()),
          database(login.database.utf8_str()),
          port(static_cast<int>(login.port)) {}
    std::string host, user, database;
    int port;
};

}  // namespace

CSecretStore::CSecretStore(const wxString& vendor, const wxString& application)
    : m_schemaName(vendor + "." + application), m_application(application) {}

bool CSecretStore::IsAvailable() {
    // -1 means not asked yet; after the first probe, success or failure, the answer stays for the
    // life of the object.
    if (m_available >= 0) return m_available == 1;
    GError* raw = nullptr;
    std::unique_ptr<SecretService, GObjectUnref<SecretService>> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw));
    ErrorPtr error(raw);
    if (!service) {
        m_error = ErrorText(error.get());
        m_available = 0;
        return false;
    }
    // Without a default keyring there is nowhere to store; creating one would prompt the user.
    raw = nullptr;
    std::unique_ptr<SecretCollection, GObjectUnref<SecretCollection>> collection(
        secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                         SECRET_COLLECTION_NONE, nullptr, &raw));
    error.reset(raw);
    if (!collection) {
        // A null collection with no error means the service has no default alias; the text stands
        // in for the missing message.
        m_error = error ? ErrorText(error.get()) : wxString("no default keyring");
        m_available = 0;
        return false;
    }
    m_error.clear();
    m_available = 1;
    return true;
}

bool CSecretStore::Lookup(const CDBLogin& login, wxString& password) {
    password.clear();
    if (!IsAvailable()) return false;
    Schema schema = MakeSchema(m_schemaName);
    Attributes a(login);
    GError* raw = nullptr;
    std::unique_ptr<gchar, GFreeString> secret(secret_password_lookup_sync(
        &schema.schema, nullptr, &raw, "host", a.host.c_str(), "port", a.port, "user",
        a.user.c_str(), "database", a.database.c_str(), nullptr));
    ErrorPtr error(raw);
    // The error is checked before the secret: a lookup that finds nothing returns null without an
    // error, giving false with an empty LastError, unlike a failed call.
    if (error) {
        m_error = ErrorText(error.get());
        return false;
    }
    m_error.clear();
    if (!secret) return false;
    password = wxString::FromUTF8(secret.get());
    return true;
}

bool CSecretStore::Store(const CDBLogin& login, const wxString& password) {
    if (!IsAvailable()) return false;
    Schema schema = MakeSchema(m_schemaName);
    Attributes a(login);
    // For user u, host h and database d this gives "<application>: u@h/d", the label the keyring
    // shows.
    const std::string label =
        std::string(m_application.utf8_str()) + ": " + a.user + "@" + a.host + "/" + a.database;
    GError* raw = nullptr;
    gboolean ok = secret_password_store_sync(
        &schema.schema, SECRET_COLLECTION_DEFAULT, label.c_str(), password.utf8_str(), nullptr,
        &raw, "host", a.host.c_str(), "port", a.port, "user", a.user.c_str(), "database",
        a.database.c_str(), nullptr);
    ErrorPtr error(raw);
    // A false result with no GError is still a failure, reported as "not stored".
    if (!ok || error) {
        m_error = error ? ErrorText(error.get()) : wxString("not stored");
        return false;
    }
    m_error.clear();
    return true;
}

bool CSecretStore::Remove(const CDBLogin& login) {
    if (!IsAvailable()) return false;
    Schema schema = MakeSchema(m_schemaName);
    Attributes a(login);
    GError* raw = nullptr;
    // The call's result is not checked; only a GError fails, so removing a login with no stored
    // password returns true.
    secret_password_clear_sync(&schema.schema, nullptr, &raw, "host", a.host.c_str(), "port",
                               a.port, "user", a.user.c_str(), "database", a.database.c_str(),
                               nullptr);
    ErrorPtr error(raw);
    if (error) {
        m_error = ErrorText(error.get());
        return false;
    }
    m_error.clear();
    return true;
}

CSecretStore& KobSecrets() {
    // A function-local static is built on the first call and shared afterwards, so every caller
    // shares the cached availability and LastError.
    static CSecretStore store(KOB_VENDOR, KOB_APPLICATION);
    return store;
}
