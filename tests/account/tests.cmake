# The web sign-in window under each renderer.
orbel_test_under_both_renderers(account/tst_WebAuthSession)
