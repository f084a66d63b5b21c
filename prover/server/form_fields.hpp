#ifndef PROVER_SERVER_FORM_FIELDS_HPP_
#define PROVER_SERVER_FORM_FIELDS_HPP_

#include <cstddef>
#include <string_view>

#include <httplib.h>

namespace pelm::server {

/// The most fields a form body may hold: "/prove" reads one, and a caller may add a few of its own.
/// Each field costs a map node and two strings beside its bytes, so a body of millions of tiny fields
/// would cost many times its size; it is refused instead.
constexpr size_t kMaxFormFields = 16;

/// Whether the media type of the "Content-Type" value `content_type` is
/// "application/x-www-form-urlencoded": the type and subtype before any parameters (";" ...), white space
/// around them dropped, compared exactly and without regard to letter case. Pure.
bool is_form_media_type(std::string_view content_type);

/// Adds the fields of the "application/x-www-form-urlencoded" body `body` to `params`: fields are
/// separated by "&", a field's name runs to its first "=" (the rest is its value, empty without one),
/// "+" stands for a space and "%" with two hex digits for that byte; any other "%" stands for itself.
/// Fields without a name are skipped. Each name and value is decoded straight into the text `params`
/// keeps, so a field costs no more than its own size. A body of more than `max_fields` fields (with a
/// name) adds none of them and returns false: they are counted first, in one pass that builds nothing.
/// Pure apart from `params`; thread-safe on distinct maps.
bool add_form_fields(std::string_view body, httplib::Params& params, size_t max_fields = kMaxFormFields);

}  // namespace pelm::server

#endif  // PROVER_SERVER_FORM_FIELDS_HPP_
