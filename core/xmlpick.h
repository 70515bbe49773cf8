// A bounded reader of XML files from outside (bank notifications): it keeps only the elements
// that lie on the paths the caller asks for, refuses a document type declaration and a nesting
// deeper than a limit while it reads, and takes time and memory linear in the size of the text.
//
// The text is parsed as one stream (no tree of the whole document is ever built); the elements
// kept are stored flat, so nothing is freed recursively. Element names compare without regard
// to case and without their namespace prefix ("c:Ntry" is "Ntry").
//
// Plain logic: no window headers.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class XmlPick {
public:
    // paths: element paths from the root element, names separated by "/"
    // ("Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Acct/Id/IBAN"). Every element on a path is kept;
    // the text of an element is kept only when a path ends at it.
    explicit XmlPick(std::initializer_list<const char*> paths);

    enum Status {
        Ok,         // read; Root() is the root element when it lies on a path
        Malformed,  // not well-formed XML (or not UTF-8)
        Doctype,    // holds a document type declaration
        TooDeep,    // elements nested deeper than maxDepth
    };

    // Reads the text, replacing what an earlier call kept. Stops at the first refusal.
    Status Parse(const std::string& bytes, size_t maxDepth);

    // One kept element; a default Ref stands for a missing one (every call on it gives a missing
    // element or an empty text).
    class Ref {
    public:
        Ref() = default;
        explicit operator bool() const { return m_doc != nullptr; }
        // The first child element of that name.
        Ref Child(const char* name) const;
        // The next sibling element of the same name as this one.
        Ref Next() const;
        // The element's own text, without surrounding white space.
        wxString Text() const;
        // The value of an attribute (without surrounding white space); empty when it has none.
        wxString Attribute(const char* name) const;

    private:
        friend class XmlPick;
        Ref(const XmlPick* doc, int index) : m_doc(index >= 0 ? doc : nullptr), m_index(index) {}
        const XmlPick* m_doc = nullptr;
        int m_index = -1;
    };

    // The root element when it lies on one of the paths.
    Ref Root() const { return Ref(this, m_nodes.empty() ? -1 : 0); }

    // The number of elements kept by the last Parse (for tests of the bound).
    size_t KeptCount() const { return m_nodes.size(); }

private:
    struct Step {
        std::string name;  // local name
        int parent;        // -1 for the root
        bool text;         // a path ends here
    };
    struct Node {
        int step;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        std::string text;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    struct Reader;

    int FindStep(int parent, const char* localName) const;

    std::vector<Step> m_steps;
    std::vector<std::vector<int>> m_children;  // the steps below each step; the last: the roots
    std::vector<Node> m_nodes;
};
