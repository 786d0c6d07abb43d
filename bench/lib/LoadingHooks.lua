-- The tables and players the runtime looks up in the "system" state, and the hooks it calls
-- when a load starts; Loading.Update is the benchmark's own. The first state's load ends
-- with a page turn, which ends at once here.
SystemLogic = { CursorAnimation = {} }
Loading = { LoadingBar = {}, frameTime = 0 }
PageFX = {}
SystemLogic.CursorAnimation.player = AnimationPlayer()
SystemLogic.CursorAnimation.player:SetName('SystemLogic.CursorAnimation.player')
Loading.LoadingBar.AnimationPlayer = AnimationPlayer()
Loading.LoadingBar.AnimationPlayer:SetName('Loading.LoadingBar.AnimationPlayer')
function SystemLogic.FirstLoading() end
function Loading.StartMenuLoading() end
function Loading.StartGameLoading() end
function Loading.StartPageFX() GameStateSystem():EndPageFx() end
