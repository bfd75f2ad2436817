/*
 * Builds a failure message in three pieces, keeping the name apart from the wording; an unlisted
 * number reads "Unknown file error".
 */
#include "common/fileio/failure_text.h"

#include <string>
#include <string_view>

#include "common/fileio/file_access.h"
#include "common/text/named_text.h"

namespace fileio {

text::NamedText FailureText(std::string_view what, std::string_view name, int error) {
  return {"Cannot " + std::string(what) + " ", std::string(name),
          ": " + std::string(ErrorText(error)) + " (" + std::to_string(error) + ")"};
}

}  // namespace fileio
