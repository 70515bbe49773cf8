/*
 * Turns the "/"-separated paths into a tree of steps, then has expat read the whole text once
 * through Reader's callbacks. Each element is matched by local name among the steps below its open
 * parent's step. A match is appended to the flat m_nodes and linked in as its parent's last child,
 * and a miss has its whole subtree ignored. Text is gathered only for steps where a path ends. Ref
 * then walks m_nodes by index, so it means the nodes of the latest Parse.
 */
#include "xmlpick.h"

#include <expat.h>
#include <strings.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// The name without its namespace prefix.
const char* LocalName(const char* name) {
    // The last colon decides, so "a:b:c" gives "c".
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

wxString Trimmed(const std::string& utf8) {
    return wxString::FromUTF8(utf8.data(), utf8.size()).Trim(true).Trim(false);
}

// Frees the expat parser on every return from Parse.
struct ParserDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

XmlPick::XmlPick(std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        // Paths that share a front share steps: "A/B" and "A/C" give A (parent -1), then B and C
        // (both parent 0). A trailing "/" adds nothing, and an empty path adds no step and marks
        // none.
        int parent = -1;
        const char* p = path;
        while (*p) {
            const char* slash = std::strchr(p, '/');
            const std::string name = slash ? std::string(p, slash) : std::string(p);
            int step = FindStep(parent, name.c_str());
            if (step < 0) {
                m_steps.push_back({name, parent, false});
                step = static_cast<int>(m_steps.size()) - 1;
            }
            parent = step;
            if (!slash) break;
            p = slash + 1;
        }
        if (parent >= 0) m_steps[parent].text = true;
    }
    // The steps below each step, so that an element is looked up among its few possible names.
    m_children.assign(m_steps.size() + 1, {});
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const int parent = m_steps[i].parent;
        m_children[parent < 0 ? m_steps.size() : static_cast<size_t>(parent)].push_back(
            static_cast<int>(i));
    }
}

int XmlPick::FindStep(int parent, const char* localName) const {
    if (m_children.empty()) {
        // While the paths are being read.
        for (size_t i = 0; i < m_steps.size(); ++i)
            if (m_steps[i].parent == parent && strcasecmp(m_steps[i].name.c_str(), localName) == 0)
                return static_cast<int>(i);
        return -1;
    }
    for (int i : m_children[parent < 0 ? m_steps.size() : static_cast<size_t>(parent)])
        if (strcasecmp(m_steps[i].name.c_str(), localName) == 0) return i;
    return -1;
}

// The state of one Parse, handed to expat's callbacks.
struct XmlPick::Reader {
    Reader(XmlPick* d, XML_Parser p, size_t max) : doc(d), parser(p), maxDepth(max) {}

    XmlPick* doc;
    XML_Parser parser;
    size_t maxDepth;
    size_t depth = 0;
    size_t skipped = 0;     // depth inside an element that is not kept
    std::vector<int> open;  // the kept elements open, innermost last
    Status status = Ok;

    // Only the first reason is kept. The stop cannot be resumed, so XML_Parse then reports an
    // error, which Parse replaces with this status.
    void Stop(Status why) {
        if (status == Ok) status = why;
        XML_StopParser(parser, XML_FALSE);
    }

    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* r = static_cast<Reader*>(data);
        // Every element counts, skipped ones too, so the limit also holds inside ignored subtrees;
        // with maxDepth 2 a grandchild of the root (depth 3) gives TooDeep.
        if (++r->depth > r->maxDepth) {
            r->Stop(TooDeep);
            return;
        }
        // Inside an ignored element only the nesting is counted, so its matching End is known.
        if (r->skipped > 0) {
            ++r->skipped;
            return;
        }
        const int parent = r->open.empty() ? -1 : r->open.back();
        const int parentStep = parent < 0 ? -1 : r->doc->m_nodes[parent].step;
        // Only one root: a second top-level element cannot occur in well-formed XML.
        const int step = r->doc->FindStep(parentStep, LocalName(name));
        if (step < 0) {
            // This element's own End brings skipped back to 0.
            r->skipped = 1;
            return;
        }
        std::vector<Node>& nodes = r->doc->m_nodes;
        Node node;
        node.step = step;
        // expat passes name and value pairs ending in a null name; attribute names also lose their
        // prefix.
        for (const XML_Char** a = attributes; a && a[0]; a += 2)
            node.attributes.emplace_back(LocalName(a[0]), a[1]);
        nodes.push_back(std::move(node));
        const int index = static_cast<int>(nodes.size()) - 1;
        // Through lastChild each kept child is appended in document order without walking the
        // list.
        if (parent >= 0) {
            Node& p = nodes[parent];
            if (p.lastChild >= 0) {
                nodes[p.lastChild].next = index;
            } else {
                p.firstChild = index;
            }
            p.lastChild = index;
        }
        r->open.push_back(index);
    }

    static void XMLCALL End(void* data, const XML_Char*) {
        auto* r = static_cast<Reader*>(data);
        // Never goes below 0.
        if (r->depth > 0) --r->depth;
        if (r->skipped > 0) {
            --r->skipped;
        } else if (!r->open.empty()) {
            r->open.pop_back();
        }
    }

    static void XMLCALL Text(void* data, const XML_Char* text, int length) {
        auto* r = static_cast<Reader*>(data);
        // Text of ignored elements is dropped; expat may hand one element's text over in several
        // pieces.
        if (r->skipped > 0 || r->open.empty()) return;
        Node& node = r->doc->m_nodes[r->open.back()];
        // Appending keeps a long text linear in its length.
        if (r->doc->m_steps[node.step].text) node.text.append(text, static_cast<size_t>(length));
    }

    static void XMLCALL DoctypeStart(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                     int) {
        // Any document type declaration stops the read before its contents are handled.
        static_cast<Reader*>(data)->Stop(XmlPick::Doctype);
    }
};

XmlPick::Status XmlPick::Parse(const std::string& bytes, size_t maxDepth) {
    m_nodes.clear();
    // XML_Parse takes an int length.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Malformed;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) return Malformed;
    Reader reader(this, parser.get(), maxDepth);
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), &Reader::Start, &Reader::End);
    XML_SetCharacterDataHandler(parser.get(), &Reader::Text);
    XML_SetStartDoctypeDeclHandler(parser.get(), &Reader::DoctypeStart);
    // The whole text in one call: expat then scans every token once, however long it is.
    const XML_Status done =
        XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    Status status = reader.status;
    if (status == Ok && done != XML_STATUS_OK) status = Malformed;
    // After a refusal nothing half-read stays, so Root() is missing.
    if (status != Ok) m_nodes.clear();
    return status;
}

XmlPick::Ref XmlPick::Ref::Child(const char* name) const {
    if (!m_doc) return Ref();
    // The given name is compared without regard to case but keeps any prefix it has.
    for (int i = m_doc->m_nodes[m_index].firstChild; i >= 0; i = m_doc->m_nodes[i].next)
        if (strcasecmp(m_doc->m_steps[m_doc->m_nodes[i].step].name.c_str(), name) == 0)
            return Ref(m_doc, i);
    return Ref();
}

XmlPick::Ref XmlPick::Ref::Next() const {
    if (!m_doc) return Ref();
    const int step = m_doc->m_nodes[m_index].step;
    // Matching by step finds siblings that sit at the same place on the paths, not just ones with
    // the same name.
    for (int i = m_doc->m_nodes[m_index].next; i >= 0; i = m_doc->m_nodes[i].next)
        if (m_doc->m_nodes[i].step == step) return Ref(m_doc, i);
    return Ref();
}

wxString XmlPick::Ref::Text() const {
    return m_doc ? Trimmed(m_doc->m_nodes[m_index].text) : wxString();
}

wxString XmlPick::Ref::Attribute(const char* name) const {
    if (!m_doc) return wxString();
    // Unlike element names, attribute names compare with regard to case.
    for (const auto& [key, value] : m_doc->m_nodes[m_index].attributes)
        if (key == name) return Trimmed(value);
    return wxString();
}
