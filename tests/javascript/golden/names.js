class Date_ {
    constructor() {
        this.static_ = 1;
    }

    typeof_() {
        return this.static_;
    }
}
function delete_(arguments_) {
    return (arguments_ + 1);
}
function main() {
    let var_ = 1;
    let var__ = 2;
    let Math_ = 3;
    let console_ = 4;
    let __tavro_iter_ = 5;
    let _tavro_x_ = 6;
    let require_ = 7;
    let undefined_ = 8;
    let __k_ = 9;
    let d = new Date_();
    console.log(((((((((var_ + var__) + Math_) + console_) + __tavro_iter_) + _tavro_x_) + require_) + undefined_) + __k_));
    console.log(delete_(d.typeof_()));
    console.log(d.static_);
    console.log(Math.abs((-1)));
}

if (typeof main === "function") {
    main();
}