// Lookup of values in a parsed XML document (wxXmlDocument / wxXmlNode) by a short path.
//
// A path is a text of line pairs separated by "\n": an element name, then a decimal count that
// selects the count-th element of that name among the siblings (1 = the first); after each pair
// the walk goes down to the children of the element found. The last "\n" may be left out. Names
// compare without regard to case. Example:
//   "BkToCstmrDbtCdtNtfctn\n1\nNtfctn\n1\nNtry\n2\nAmt\n1"
// A count of 0 or less skips the name for that step and goes straight down to the children.
//
// Nodes are passed as untyped pointers to wxXmlNode; the starting node is the first child of the
// document's root element.
#pragma once

#include <wx/string.h>

// The first element of the sibling chain, from node on, whose name equals name (case does not
// matter); null when there is none or node is null.
void* GetXmlNodeName(void* node, wxString name);

// Puts the text of the element at path into *output and returns its length. An element whose
// first child is another element gives "" and 0. -1, with *output empty, when an element on the
// path is missing, the path is empty or malformed (a count that is not a number), or output is
// null.
int GetNodeString(void* node, wxString* output, wxString path);

// Puts the value of the attribute of the element at path into *output and returns its length;
// 0 and "" when the element lacks the attribute. -1, with *output empty, as for GetNodeString,
// and when the walk ends on the starting node itself.
int GetNodeAttribute(void* node, wxString* output, wxString attribute, wxString path);
