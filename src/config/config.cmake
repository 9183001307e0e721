# System configuration: the property's settings, the lists the modules choose from, e-mail accounts
# and who each module's e-mails go to.
target_sources(tavolin_core PRIVATE
    config/ConfigRules.cpp config/ConfigRules.h
)
target_sources(tavolin_ui PRIVATE
    config/ConfigWidgets.cpp config/ConfigWidgets.h
    config/SysConfigTab.h
    config/fSysConfig.cpp config/fSysConfig.h
    config/fSysConfigSettings.cpp config/fSysConfigSettings.h
    config/fSysConfigLists.cpp config/fSysConfigLists.h
    config/fSysConfigEmail.cpp config/fSysConfigEmail.h
    config/fSysConfigNotifications.cpp config/fSysConfigNotifications.h
    config/fSysConfigTransportation.cpp config/fSysConfigTransportation.h
    config/fSysConfigDepartments.cpp config/fSysConfigDepartments.h
    config/fSysConfigTitles.cpp config/fSysConfigTitles.h
)
