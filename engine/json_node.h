// A read-only view of a parsed JSON value, for content read often (the scene files). It reads as the game's
// other JSON does: of a key given twice the last counts, and a whole number from 0 up is unsigned.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonNode {
 public:
  explicit JsonNode(simdjson::dom::element e) : e_(e) {}

  bool isObject() const { return type() == simdjson::dom::element_type::OBJECT; }
  bool isArray() const { return type() == simdjson::dom::element_type::ARRAY; }
  bool isString() const { return type() == simdjson::dom::element_type::STRING; }
  bool isBool() const { return type() == simdjson::dom::element_type::BOOL; }
  bool isNumber() const { return isInteger() || type() == simdjson::dom::element_type::DOUBLE; }
  bool isInteger() const {
    return type() == simdjson::dom::element_type::INT64 || type() == simdjson::dom::element_type::UINT64;
  }
  bool isUnsigned() const;

  // Each reads a value of its kind, as checked first with the is...() above.
  float asFloat() const;
  double asDouble() const;
  long long asInt() const;  // an unsigned past its range wraps, as a cast would
  unsigned long long asUnsigned() const;
  bool asBool() const;
  std::string asString() const;

  // An object's member; none for a missing key or a value that is not an object.
  std::optional<JsonNode> find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key).has_value(); }
  // An array's elements in order; none for a value that is not an array.
  std::vector<JsonNode> elements() const;

  nlohmann::json toJson() const;

 private:
  simdjson::dom::element_type type() const { return e_.type(); }
  simdjson::dom::element e_;
};

// A parsed document (its size and depth checked by the caller); every node read from it lives as long as it
// does.
class JsonDocument {
 public:
  // False (with "<name>: is not valid JSON" in `error`) when the text does not parse.
  bool parse(const std::string& text, const std::string& name, std::string& error);
  JsonNode root() const { return JsonNode(root_); }

 private:
  simdjson::dom::parser parser_;
  simdjson::dom::element root_;
};

}  // namespace engine
