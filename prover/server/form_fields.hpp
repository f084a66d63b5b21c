#ifndef PROVER_SERVER_FORM_FIELDS_HPP_
#define PROVER_SERVER_FORM_FIELDS_HPP_

#include <string_view>

#include <httplib.h>

namespace pelm::server {

/// Adds the fields of the "application/x-www-form-urlencoded" body `body` to `params`: fields are
/// separated by "&", a field's name runs to its first "=" (the rest is its value, empty without one),
/// "+" stands for a space and "%" with two hex digits for that byte; any other "%" stands for itself.
/// Fields without a name are skipped. Each name and value is decoded straight into the text `params`
/// keeps, so a field costs no more than its own size. Pure apart from `params`; thread-safe on distinct
/// maps.
void add_form_fields(std::string_view body, httplib::Params& params);

}  // namespace pelm::server

#endif  // PROVER_SERVER_FORM_FIELDS_HPP_
