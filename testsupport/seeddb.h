// Test support: a scratch database filled by the shared seeder (tools/seed_db.py beside the
// outside test data) with a deterministic dataset of the given size, after the program's own
// schema set-up. For tests that compare a computation with its reference on realistic data.
#pragma once

#include <string>

namespace kobtest {

// Fills the database name (whose schema the program has created) with documents documents from
// the seeder's seed (two seeds give databases whose numbers name other customers, articles and
// documents). Fails the current test with the seeder's output when it does not succeed.
bool SeedDatabase(const std::string& name, long documents, long seed = 1);

}  // namespace kobtest
