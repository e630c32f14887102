/*
 * Reads typed values out of a JSON object of fields. A missing key quietly gives the default or an
 * empty result, while a present but unfit value also adds a line to the error list, so reading
 * goes on and the caller can look at errors() afterwards. The fields, path and resolver are held
 * by reference and must outlive the reader.
 */
#include "engine/field_reader.h"

#include <climits>
#include <cmath>

namespace engine {

// Null means the key is absent. A JSON null is present, so the readers report it as a wrong type.
const nlohmann::json* FieldReader::at(const char* key) {
  auto it = fields_.find(key);
  return it == fields_.end() ? nullptr : &*it;
}

void FieldReader::fail(const char* key, const char* expected) {
  errors_.push_back(path_ + "/fields/" + key + ": expected " + expected);
}

float FieldReader::number(const char* key, float def) {
  const auto* v = at(key);
  if (!v) return def;
  // Finiteness is tested after narrowing to float: 1e39 is a valid JSON number but too large for
  // one.
  if (!v->is_number() || !std::isfinite(v->get<float>())) return fail(key, "a number"), def;
  return v->get<float>();
}

int FieldReader::integer(const char* key, int def) {
  const auto* v = at(key);
  if (!v) return def;
  // Unsigned values are compared as unsigned, since a huge one read as signed could wrap into
  // range. So 3000000000 is refused, and so is 5.0, which is not stored as an integer.
  bool fits = v->is_number_unsigned() ? v->get<unsigned long long>() <= INT_MAX
                                      : v->is_number_integer() && v->get<long long>() >= INT_MIN &&
                                            v->get<long long>() <= INT_MAX;
  if (!v->is_number_integer() || !fits) return fail(key, "an integer"), def;
  return v->get<int>();
}

bool FieldReader::boolean(const char* key, bool def) {
  const auto* v = at(key);
  if (!v) return def;
  if (!v->is_boolean()) return fail(key, "true or false"), def;
  return v->get<bool>();
}

std::string FieldReader::string(const char* key, std::string def) {
  const auto* v = at(key);
  if (!v) return def;
  if (!v->is_string()) return fail(key, "a string"), def;
  return v->get<std::string>();
}

Vec2 FieldReader::vec2(const char* key, Vec2 def) {
  const auto* v = at(key);
  if (!v) return def;
  // The size test comes before the indexing, which needs both elements to exist.
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
      !std::isfinite((*v)[0].get<float>()) || !std::isfinite((*v)[1].get<float>()))
    return fail(key, "an array of 2 numbers"), def;
  return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

ObjectId FieldReader::ref(const char* key) {
  const auto* v = at(key);
  if (!v) return {};
  if (!v->is_string()) return fail(key, "an object id"), ObjectId{};
  ObjectId id = resolve_(v->get<std::string>());
  // A string that resolves to nothing is reported with its text, and the invalid id is still
  // returned.
  if (!id.valid()) fail(key, ("an object id of this scene, not \"" + v->get<std::string>() + "\"").c_str());
  return id;
}

std::vector<ObjectId> FieldReader::refs(const char* key) {
  std::vector<ObjectId> out;
  const auto* v = at(key);
  if (!v) return out;
  if (!v->is_array()) return fail(key, "an array of object ids"), out;
  for (const auto& e : *v) {
    ObjectId id = e.is_string() ? resolve_(e.get<std::string>()) : ObjectId{};
    if (!id.valid()) {
      fail(key, "an array of object ids of this scene");
      // One bad element drops the whole list, so a caller gets all the references or none.
      return {};
    }
    out.push_back(id);
  }
  return out;
}

}  // namespace engine
