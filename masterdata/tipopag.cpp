/*
 * Reads, adds, updates and deletes TipoPag rows on the given connection handle, each through one
 * SQL statement built here or a shared helper. Rows are keyed by RIF. The insert returns the new
 * key from its returning clause. The update passes both the row as read and the row as edited to
 * UpdateChangedColumns.
 */
#include "tipopag.h"

#include "dbtext.h"
#include "utils.h"

namespace {

const char* const kTable = "TipoPag";

}  // namespace

DbRead ReadTipoPag(long rif, wxString& dicitura, long& termine, void* handle) {
    CSqlVox q(handle);
    wxString sql = wxString::Format("select DICITURA,TERMINE from %s where RIF=%ld", kTable, rif);
    const DbRead read = SelectRow(q, Utf8(sql));
    // On NotFound or Failed, dicitura and termine are left as they were passed.
    if (read != DbRead::Found) return read;
    dicitura = wxString::FromUTF8(q.GetRow(0));
    termine = q.GetRowLong(1);
    return DbRead::Found;
}

long InsertTipoPag(const wxString& dicitura, long termine, void* handle) {
    wxString sql = wxString::Format("insert into %s (DICITURA, TERMINE) values (E'", kTable) +
                   SQLString(dicitura) + wxString::Format("', %ld) returning (RIF)", termine);
    CSqlVox q(handle);
    if (!q.Query(Utf8(sql))) return 0;
    return q.InsertID();
}

DbWrite UpdateTipoPag(long rif, const TipoPagData& read, const TipoPagData& now,
                      std::vector<std::string>* clashes, void* handle) {
    auto columns = [](const TipoPagData& d) {
        // Each column pairs its SQL name with the label that is reported in clashes.
        return RowColumns{{"DICITURA", "Descrizione", Utf8Literal(d.DICITURA), RowColumn::Text},
                          {"TERMINE", "Giorni per avviso termine di pagamento",
                           std::to_string(d.TERMINE), RowColumn::Number}};
    };
    return UpdateChangedColumns(handle, kTable, " where RIF=" + std::to_string(rif), columns(read),
                                columns(now), clashes);
}

DbWrite DeleteTipoPag(long rif, void* handle) {
    return WriteRows(handle, Utf8(wxString::Format("delete from %s where RIF=%ld", kTable, rif)));
}
