# These tests claim Orbel's one-instance name on the session bus: never at the same time as each
# other (or as anything else that starts an Orbel instance under the same lock).
set_tests_properties(account/tst_UrlForwarder account/tst_Session
  PROPERTIES RESOURCE_LOCK orbel-instance-name)
