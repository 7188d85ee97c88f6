/*
 * Looks up a form field by the address of its key, so an equal copy of a key finds nothing.
 */
#include "app/FormFields.h"

#include <algorithm>

namespace nfo::app {

const TFormField* FieldOf(const TSettingsKey& key)
{
    const auto found = std::find_if(std::begin(FormFields), std::end(FormFields),
                                    [&key](const TFormField& field) { return field.Key == &key; });
    return found == std::end(FormFields) ? nullptr : &*found;
}

} // namespace nfo::app
