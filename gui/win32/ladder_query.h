#pragma once

#include <functional>
#include <string>

class MainForm;

// The HTTP GET as a query uses it: the whole exchange for `address`, the final answer's body;
// it throws ESockError when the exchange itself fails.
using HttpGet = std::function<std::string(const std::string& address)>;

// One click of the query button: the request address on the form's ladder host into Edit1, the GET
// of what Edit1 then holds, the body into the line store, the site's crash line in a box of its
// own, then the nine fields. A failed GET leaves the store and the labels as they were.
void RunLadderQuery(MainForm& form, const HttpGet& get);
